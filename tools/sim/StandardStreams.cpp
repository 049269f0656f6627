/*
 * Buffers what std::cout and std::cerr are given and writes it to descriptors 1 and 2, while a
 * StandardStreams lives. Output collects in a string until it reaches 65536 bytes or the stream
 * syncs, and then WriteAll pushes all of it out. Once a write fails, the buffer stays failed:
 * later output is dropped and reports failure.
 */
#include "tools/sim/StandardStreams.h"

#include <cerrno>
#include <iostream>
#include <string_view>

#include <poll.h>
#include <unistd.h>

namespace hopwick::sim {

namespace {

// Pending bytes that go out without waiting for a flush.
constexpr std::size_t kMostPending = 65536;

// False, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Until the reader has taken some.
#ifdef __EMSCRIPTEN__
            // Node's files cannot be polled: a short rest between tries.
            ::usleep(1000);
#else
            pollfd ready{.fd = fd, .events = POLLOUT, .revents = 0};
            ::poll(&ready, 1, -1);
#endif
            continue;
        }
        // A write of zero bytes sets no errno of its own, so EIO is set for the caller to read.
        if (written == 0) errno = EIO;
        return false;
    }
    return true;
}

}  // namespace

bool DescriptorBuffer::Flush() {
    // After a failure the pending bytes are discarded unwritten, so the string never grows past
    // one batch.
    if (!failed_ && !WriteAll(fd_, pending_)) failed_ = true;
    pending_.clear();
    return !failed_;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return Flush() ? traits_type::not_eof(c) : traits_type::eof();
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kMostPending && !Flush()) return traits_type::eof();
    return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize count) {
    pending_.append(data, static_cast<std::size_t>(count));
    if (pending_.size() >= kMostPending && !Flush()) return 0;
    return count;
}

int DescriptorBuffer::sync() { return Flush() ? 0 : -1; }

StandardStreams::StandardStreams() : oldOut_(std::cout.rdbuf(&out_)), oldErr_(std::cerr.rdbuf(&err_)) {}

// Flushing before the old buffers come back sends pending output through the descriptors while
// they still serve the streams.
StandardStreams::~StandardStreams() {
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(oldOut_);
    std::cerr.rdbuf(oldErr_);
}

}  // namespace hopwick::sim
