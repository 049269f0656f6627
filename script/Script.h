#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "game/Game.h"
#include "script/Targets.h"
#include "script/Values.h"  // ScriptError

// The language of hopwick-sim's scripts: one command a line. Recordings are
// scripts too, so every front end reads and writes them with this.
namespace hopwick::sim {

// The commands that change the game: the inputs a window delivers and a
// replay gives back.
struct Tick {
    std::uint64_t count = 1;
    bool operator==(const Tick&) const = default;
};
struct KeyDown {
    int code = 0;
    bool operator==(const KeyDown&) const = default;
};
struct KeyUp {
    int code = 0;
    bool operator==(const KeyUp&) const = default;
};
struct Call {
    const Procedure* procedure = nullptr;
    bool operator==(const Call&) const = default;
};
struct Set {
    Target target;
    Value value;
    bool operator==(const Set&) const = default;
};
using Input = std::variant<Tick, KeyDown, KeyUp, Call, Set>;

// The commands that only look.
struct Get {
    Target target;
    bool operator==(const Get&) const = default;
};
struct Dump {
    bool operator==(const Dump&) const = default;
};
struct Render {
    std::string path;
    bool operator==(const Render&) const = default;
};
using Command = std::variant<Input, Get, Dump, Render>;

// The procedure `call NAME` runs; throws ScriptError for an unknown name.
const Procedure& ProcedureNamed(std::string_view name);

// A line that holds no command: only blanks, or a comment.
bool IsBlankOrComment(std::string_view line);

// One line of a script, without its line ending: nothing for a blank line or
// a comment. Throws ScriptError.
std::optional<Command> ReadCommand(std::string_view line);

// The line that reads back as `input`.
std::string FormatInput(const Input& input);

// The one line, without its line ending, that reports the error that stops
// a script at line `line`.
std::string ErrorLine(std::uint64_t line, std::string_view reason);

// The longest line a script may hold, without its line ending: a longer
// one, or input that never ends a line, is an error as soon as it is seen.
inline constexpr std::size_t kLongestLine = 65536;

// Where a script's bytes come from when they are not all at hand: a stream
// read as it arrives (script/StreamSource.h).
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    // The next bytes, at least one; nothing at the end of the script.
    // Throws ScriptError when the script cannot be read.
    virtual std::string_view More() = 0;
};

// Reads a script command by command, counting its lines. Lines end with LF,
// CR LF or a bare CR; a UTF-8 byte-order mark before the first is skipped.
class ScriptReader {
public:
    // The whole script, which must outlive the reader.
    explicit ScriptReader(std::string_view script) : rest_(script), ended_(true) {}
    explicit ScriptReader(ScriptSource& source) : source_(&source) {}

    // The next command; nothing at the end of the script. Throws ScriptError.
    std::optional<Command> Next();
    // The next line as it is written, comments and blank lines too, valid
    // until the next read; nothing at the end of the script. Throws
    // ScriptError for a line that is too long.
    std::optional<std::string_view> NextLine();
    // The line of the last command read, or of the error.
    std::uint64_t LineNumber() const { return lineNumber_; }

private:
    bool ReadLine();
    bool HasMore();

    ScriptSource* source_ = nullptr;
    std::string_view rest_;  // the bytes at hand, not yet read
    bool ended_ = false;     // the source has nothing more
    std::string line_;
    std::uint64_t lineNumber_ = 0;
};

}  // namespace hopwick::sim
