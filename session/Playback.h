#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Script.h"

namespace hopwick::sim {

// A script as a front end plays it: the inputs that change the game, in
// order, with every run of ticks given one tick at a time so that the front
// end can pace them. What only looks (get, dump, render) is left out.
class Playback {
public:
    // The whole script, read before anything plays; nothing, and the
    // simulator's one-line error in `error`, when a line cannot be read.
    static std::optional<Playback> Read(std::string_view script, std::string& error);
    // The same, as the script is read from `source` (a file on the desktop).
    static std::optional<Playback> Read(ScriptSource& source, std::string& error);

    explicit Playback(const std::vector<Command>& commands);

    // The next input, a tick standing for one tick; nothing once every input
    // has been given.
    std::optional<Input> Next();
    bool NextIsTick() const;
    bool Done() const { return next_ == inputs_.size(); }

private:
    static std::optional<Playback> Read(ScriptReader& reader, std::string& error);

    std::vector<Input> inputs_;
    std::size_t next_ = 0;
    std::uint64_t ticksGiven_ = 0;  // of the run of ticks at next_
};

}  // namespace hopwick::sim
