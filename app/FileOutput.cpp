#include "app/FileOutput.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace hopwick {

namespace {

// Pending bytes that go out without waiting for a flush.
constexpr std::size_t kMostPending = 8192;

}  // namespace

FileOutput::~FileOutput() { Close(); }

void FileOutput::Close() {
    if (fd_ < 0) return;
    Flush();
    ::close(fd_);
    fd_ = -1;
}

void FileOutput::Attach(int fd) { fd_ = fd; }

void FileOutput::Write(std::string_view text) {
    if (!fault_.empty()) return;
    pending_ += text;
    if (pending_.size() >= kMostPending) Flush();
}

void FileOutput::Flush() {
    if (!fault_.empty()) return;
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t written = fd_ < 0 ? -1 : ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fault_ = fd_ < 0 ? "no file" : written == 0 ? "nothing written" : std::strerror(errno);
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    pending_.erase(0, done);
}

}  // namespace hopwick
