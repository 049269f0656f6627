/*
 * Buffers a recording's text and writes it to the owned descriptor in batches, keeping the reason
 * for the first write that fails.
 */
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

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // A write cut short by a signal is retried; a zero return is given errno EIO, so the
        // caller's strerror still names a reason.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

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
    if (fd_ < 0) {
        fault_ = "no file";
    } else if (!WriteAll(fd_, pending_)) {
        fault_ = std::strerror(errno);
    }
    // Pending bytes are dropped after a failure too, and once fault_ is set every later Write and
    // Flush does nothing.
    pending_.clear();
}

}  // namespace hopwick
