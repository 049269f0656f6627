#pragma once

#include <streambuf>
#include <string>

namespace hopwick::sim {

// A stream buffer over a file descriptor that writes all it is given:
// through short writes, interruptions, and a descriptor set not to block
// (a pipe another program shares, whose reader is slow), on which it waits
// instead of giving up. A write that fails fails the stream.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    ~DescriptorBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool Flush();

    int fd_;
    std::string pending_;
    bool failed_ = false;
};

// Standard output and error through DescriptorBuffers while it lives.
class StandardStreams {
public:
    StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;
    ~StandardStreams();

private:
    DescriptorBuffer out_{1};
    DescriptorBuffer err_{2};
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

}  // namespace hopwick::sim
