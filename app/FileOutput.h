#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace hopwick {

// An output stream over a file descriptor it owns. What is written goes out
// at each flush; a write that fails (a full disk) leaves the bytes written
// before it in the file, sets the stream's badbit and keeps the reason.
class FileOutput final : public std::ostream {
public:
    FileOutput() : std::ostream(&buffer_) {}
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    ~FileOutput() override;

    // Takes over `fd`, open for writing.
    void Attach(int fd);
    // Writes what is pending and closes the file.
    void Close();
    // Why the first write failed; empty while none has.
    const std::string& Fault() const { return buffer_.fault; }

private:
    struct Buffer final : std::streambuf {
        Buffer() { setp(bytes.data(), bytes.data() + bytes.size()); }
        int_type overflow(int_type c) override;
        int sync() override;

        int fd = -1;
        std::string fault;
        std::array<char, 8192> bytes{};
    };

    Buffer buffer_;
};

}  // namespace hopwick
