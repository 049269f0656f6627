#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "script/Script.h"

namespace hopwick::sim {

// Where a recorder writes: a text in memory, or a file on the desktop.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Write(std::string_view text) = 0;
    // What was written goes out, as far as it can.
    virtual void Flush() {}
    // A write has failed.
    virtual bool Failed() const { return false; }
};

// A text kept in memory.
class StringSink final : public TextSink {
public:
    void Write(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }
    void Clear() { text_.clear(); }

private:
    std::string text_;
};

// Writes a session played in a front end as a script that the simulator
// runs to the same end, and beside it what the simulator prints for it: the
// boxes, then `end`, or the final dump when the program did not end.
//
// Everything is written as it happens, a run of ticks as one `tick N` line
// once something else comes; Flush() writes the pending run too, so that a
// session cut short leaves a script that runs up to its last flush.
class Recorder {
public:
    // The header comment names the game's `version` and the time of `start`.
    Recorder(TextSink& script, TextSink& expected, std::string_view version, std::time_t start);

    // The game receives `input`. A tick reads `windowTop`: the script sets it
    // before the first tick and whenever it has changed since the last one.
    void Record(const Input& input, float windowTop);
    // A comment line where the session is now, `line` starting with '#'
    // (the simulator skips it).
    void Note(std::string_view line);
    // A message box opens.
    void Message(std::string_view title, std::string_view text);
    // The program ends: the recording is complete.
    void End();
    // The session stops without the program ending: the final dump.
    void Finish(const Game& game);

    void Flush();
    // A write to either file failed.
    bool Failed() const;

private:
    void WriteTicks();

    TextSink& script_;
    TextSink& expected_;
    std::uint64_t ticks_ = 0;          // the run of ticks not written yet
    std::optional<float> windowTop_;   // as the script last set it
    bool complete_ = false;
};

// Where the expected output of the script at `scriptPath` goes: NAME.out
// beside NAME.sim, as the scenarios have it, else the name with .out added.
std::string ExpectedOutputPath(std::string_view scriptPath);

}  // namespace hopwick::sim
