#include "app/FileOutput.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace hopwick {

FileOutput::~FileOutput() { Close(); }

void FileOutput::Close() {
    if (buffer_.fd < 0) return;
    flush();
    ::close(buffer_.fd);
    buffer_.fd = -1;
}

void FileOutput::Attach(int fd) {
    buffer_.fd = fd;
    clear();
}

FileOutput::Buffer::int_type FileOutput::Buffer::overflow(int_type c) {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int FileOutput::Buffer::sync() {
    if (!fault.empty()) return -1;
    const char* next = pbase();
    while (next < pptr()) {
        const ssize_t written = fd < 0 ? -1 : ::write(fd, next, static_cast<std::size_t>(pptr() - next));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fault = fd < 0 ? "no file" : written == 0 ? "nothing written" : std::strerror(errno);
            return -1;
        }
        next += written;
    }
    setp(bytes.data(), bytes.data() + bytes.size());
    return 0;
}

}  // namespace hopwick
