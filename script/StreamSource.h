#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "script/Script.h"

namespace hopwick::sim {

// A script read from a stream as it arrives, a line at a time, so that a
// program can write the simulator a command and wait for its answer. Only
// the simulator reads streams; the front ends hand the reader whole texts.
class StreamSource final : public ScriptSource {
public:
    explicit StreamSource(std::istream& in) : in_(in) {}

    std::string_view More() override;

private:
    std::istream& in_;
    std::string piece_;
};

}  // namespace hopwick::sim
