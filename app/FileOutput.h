#pragma once

#include <string>
#include <string_view>

#include "session/Recorder.h"

namespace hopwick {

// Writes all of `text` to `fd`, through short and interrupted writes; false,
// with errno set, when a write fails.
bool WriteAll(int fd, std::string_view text);

// A recording's file, over a file descriptor it owns. What is written goes
// out at each flush, or once much is pending; a write that fails (a full
// disk) leaves the bytes written before it in the file, keeps the reason
// and takes nothing more.
class FileOutput final : public sim::TextSink {
public:
    FileOutput() = default;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    ~FileOutput() override;

    // Takes over `fd`, open for writing.
    void Attach(int fd);
    // Writes what is pending and closes the file.
    void Close();
    // Why the first write failed; empty while none has.
    const std::string& Fault() const { return fault_; }

    void Write(std::string_view text) override;
    void Flush() override;
    bool Failed() const override { return !fault_.empty(); }

private:
    int fd_ = -1;
    std::string pending_;
    std::string fault_;
};

}  // namespace hopwick
