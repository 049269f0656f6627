#include "script/Script.h"

#include <span>
#include <vector>

#include "script/Overloaded.h"
#include "script/Values.h"

namespace hopwick::sim {

namespace {

// quoted records whether the word came in double quotes, so a quoted "tick" is never taken as a
// command.
struct Word {
    std::string text;
    bool quoted = false;
};

// The text of a word that must not be quoted.
std::string_view Bare(const Word& word, std::string_view what) {
    // Quotes are refused for key codes, targets, procedure names and tick counts. A set value and
    // a render file name take their text either way.
    if (word.quoted) throw ScriptError("expected " + std::string(what) + ", not a quoted text");
    return word.text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into words; a word in double quotes may hold blanks and the
// escapes \" \\ \r \n.
std::vector<Word> SplitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    // Blanks before and between words are skipped. The loop ends only when the line runs out after
    // blanks, so an empty line gives no words.
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) return words;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                if (i == line.size()) throw ScriptError("a quoted text has no closing double quote");
                if (line[i] == '"') break;
                if (line[i] != '\\') {
                    word.text += line[i];
                    continue;
                }
                // A backslash as the last character has nothing to escape, so it is reported as an
                // unclosed quote.
                if (++i == line.size()) throw ScriptError("a quoted text has no closing double quote");
                switch (line[i]) {
                case '"': word.text += '"'; break;
                case '\\': word.text += '\\'; break;
                case 'r': word.text += '\r'; break;
                case 'n': word.text += '\n'; break;
                default:
                    // The error shows the backslash and the character after it, for example \t.
                    throw ScriptError("unknown escape " + Shown(line.substr(i - 1, 2)) +
                                      " in a quoted text (known: \\\" \\\\ \\r \\n)");
                }
            }
            // Steps past the closing quote. The next character must be a blank or the end of the
            // line, so "a"b is refused instead of being read as two words.
            ++i;
            if (i < line.size() && !IsBlank(line[i])) throw ScriptError("a blank must follow a quoted text");
        } else {
            // A bare word runs to the next blank. A double quote inside it is an error, not the
            // start of a quoted text.
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            word.text = line.substr(start, i - start);
            if (word.text.find('"') != std::string::npos) {
                throw ScriptError("a double quote inside the word " + Shown(word.text));
            }
        }
        words.push_back(std::move(word));
    }
}

using Words = std::span<const Word>;

// Errors from the 0 to 65535 parse are passed on with a "key code:" prefix.
int KeyCode(const Word& word) {
    try {
        return static_cast<int>(ParseInteger(Bare(word, "a key code"), 0, 65535));
    } catch (const ScriptError& e) {
        throw ScriptError(std::string("key code: ") + e.what());
    }
}

Target TargetOf(const Word& word) { return Target::Named(Bare(word, "a target")); }

// A bare tick means one tick; otherwise ParseCount reads the count.
Command ReadTick(Words args) {
    try {
        return Input(Tick{args.empty() ? 1 : ParseCount(Bare(args[0], "a number of ticks"))});
    } catch (const ScriptError& e) {
        throw ScriptError(std::string("tick: ") + e.what());
    }
}

// The form table has already checked that args holds exactly one word, so args[0] exists.
Command ReadKeyDown(Words args) { return Input(KeyDown{KeyCode(args[0])}); }
Command ReadKeyUp(Words args) { return Input(KeyUp{KeyCode(args[0])}); }
Command ReadCall(Words args) { return Input(Call{&ProcedureNamed(Bare(args[0], "a procedure name"))}); }

// The target parses the value itself, from the raw text and the quoted flag. Its errors get the
// target word as a prefix; an error from TargetOf is thrown before the try and so gets no prefix.
Command ReadSet(Words args) {
    Target target = TargetOf(args[0]);
    try {
        Value value = target.Parse(args[1].text, args[1].quoted);
        return Input(Set{target, std::move(value)});
    } catch (const ScriptError& e) {
        throw ScriptError(args[0].text + ": " + e.what());
    }
}

// Get, Dump and Render build a Command directly instead of an Input, so FormatInput has no case
// for them.
Command ReadGet(Words args) { return Get{TargetOf(args[0])}; }
Command ReadDump(Words) { return Dump{}; }
// The file name is checked when the picture is written: only the simulator
// writes it.
Command ReadRender(Words args) { return Render{args[0].text}; }

// minWords and maxWords bound the words after the command word. ReadCommand checks them before it
// calls read, so readers index args without checks.
struct CommandForm {
    std::string_view name;
    std::size_t minWords;
    std::size_t maxWords;
    std::string_view usage;
    Command (*read)(Words);
};

constexpr CommandForm kCommands[] = {
    {"tick", 0, 1, "tick [N]", ReadTick},
    {"keydown", 1, 1, "keydown CODE", ReadKeyDown},
    {"keyup", 1, 1, "keyup CODE", ReadKeyUp},
    {"call", 1, 1, "call NAME", ReadCall},
    {"set", 2, 2, "set TARGET VALUE", ReadSet},
    {"get", 1, 1, "get TARGET", ReadGet},
    {"dump", 0, 0, "dump", ReadDump},
    {"render", 1, 1, "render FILE", ReadRender},
};

}  // namespace

// Searches Procedures() for the exact name. An unknown name throws, so callers never get an empty
// result.
const Procedure& ProcedureNamed(std::string_view name) {
    for (const Procedure& procedure : Procedures()) {
        if (procedure.name == name) return procedure;
    }
    throw ScriptError("unknown procedure " + Shown(name));
}

// A line of only blanks counts as blank. A comment needs '#' in the very first column, so "  # x"
// is neither, and ReadCommand reports it as a misplaced comment.
bool IsBlankOrComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || (first == 0 && line[0] == '#');
}

std::optional<Command> ReadCommand(std::string_view line) {
    if (IsBlankOrComment(line)) return std::nullopt;
    const std::vector<Word> words = SplitWords(line);

    // words is never empty here. A line that is not blank holds a non-blank character, and
    // SplitWords turns it into a word or throws.
    const Word& first = words.front();
    for (const CommandForm& command : kCommands) {
        // A quoted command word never matches, so it falls through to the quoted-command error.
        if (first.quoted || first.text != command.name) continue;
        const Words args = Words(words).subspan(1);
        if (args.size() < command.minWords) {
            throw ScriptError("missing word: the form is `" + std::string(command.usage) + "`");
        }
        if (args.size() > command.maxWords) {
            // Names the first word beyond the maximum, for example the 2 in "dump 2".
            throw ScriptError("extra word " + Shown(args[command.maxWords].text) + ": the form is `" +
                              std::string(command.usage) + "`");
        }
        return command.read(args);
    }
    if (first.quoted) throw ScriptError("a command is not written in double quotes");
    if (first.text.starts_with('#')) throw ScriptError("a comment starts at the beginning of its line");
    std::string known;
    for (const CommandForm& command : kCommands) known += (known.empty() ? "" : ", ") + std::string(command.name);
    throw ScriptError("unknown command " + Shown(first.text) + " (commands: " + known + ")");
}

// Each Input alternative has a lambda, and std::visit does not compile if an alternative lacks
// one.
std::string FormatInput(const Input& input) {
    return std::visit(Overloaded{
                          [](const Tick& tick) { return "tick " + std::to_string(tick.count); },
                          [](const KeyDown& key) { return "keydown " + std::to_string(key.code); },
                          [](const KeyUp& key) { return "keyup " + std::to_string(key.code); },
                          [](const Call& call) { return "call " + std::string(call.procedure->name); },
                          [](const Set& set) { return "set " + set.target.Name() + " " + FormatValue(set.value); },
                      },
                      input);
}

std::string ErrorLine(std::uint64_t line, std::string_view reason) {
    std::string text = "hopwick-sim: line " + std::to_string(line) + ": ";
    // One line per error, even when a reason (the painter's) spans more.
    for (const char c : reason) text += c == '\n' || c == '\r' ? ' ' : c;
    return text;
}

// Skips blank and comment lines. A line that fails to parse throws from ReadCommand, and
// lineNumber_ already counts that line.
std::optional<Command> ScriptReader::Next() {
    while (ReadLine()) {
        if (std::optional<Command> command = ReadCommand(line_)) return command;
    }
    return std::nullopt;
}

// The raw line is returned without parsing. The view refers to line_, so it is valid only until
// the next read.
std::optional<std::string_view> ScriptReader::NextLine() {
    if (!ReadLine()) return std::nullopt;
    return line_;
}

// Whether a byte is at hand, asking the source for more once those are read.
bool ScriptReader::HasMore() {
    // The source is asked only when rest_ is used up. An empty answer marks the end for good, and
    // More is not called again after it.
    if (rest_.empty() && !ended_) {
        rest_ = source_->More();
        ended_ = rest_.empty();
    }
    return !rest_.empty();
}

// The next line into line_, counted even when reading it fails. False at the
// end of the script.
bool ScriptReader::ReadLine() {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    line_.clear();
    // The count goes up first so that errors while reading name this line. It goes back down when
    // no line is left, so lineNumber_ stays at the last real line.
    ++lineNumber_;
    if (!HasMore()) {
        --lineNumber_;
        return false;
    }
    while (HasMore()) {
        // Takes the bytes up to the first CR or LF, or the whole chunk if it holds neither.
        const std::string_view part = rest_.substr(0, rest_.find_first_of("\r\n"));
        // Checked as the bytes come, so that endless input stops here.
        if (part.size() > kLongestLine - line_.size()) throw ScriptError("too long");
        line_ += part;
        rest_.remove_prefix(part.size());
        // The chunk ended in the middle of a line: HasMore fetches the next chunk, so a line split
        // across chunks is joined. A last line with no ending is still returned.
        if (rest_.empty()) continue;
        const char ending = rest_.front();
        rest_.remove_prefix(1);
        // CR followed by LF counts as one ending, even when the LF starts the next chunk, and a
        // lone CR also ends a line. For example, "a\r\nb" gives "a" and "b", with no empty line
        // between.
        if (ending == '\r' && HasMore() && rest_.front() == '\n') rest_.remove_prefix(1);
        break;
    }
    if (lineNumber_ == 1 && line_.starts_with(kByteOrderMark)) line_.erase(0, kByteOrderMark.size());
    return true;
}

}  // namespace hopwick::sim
