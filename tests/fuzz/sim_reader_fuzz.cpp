// libFuzzer target: any bytes as a hopwick-sim script. Besides the
// sanitizers' own checks, every run must keep the simulator's promises:
//   - exit status 0 with nothing on standard error, or
//   - exit status 2 with exactly one "hopwick-sim: line N: REASON" line, and
//     nothing of line N or later run: the output equals that of lines 1 to
//     N-1 run on their own, which end cleanly and do not end the game;
//   - "end" is the last thing printed, whenever it is printed;
//   - read whole (as the front ends read a replay) or as a stream (as the
//     simulator reads), a script gives the same commands and the same error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "script/Simulator.h"
#include "script/StreamSource.h"

namespace {

// `tick 100000000` is a fair request for a long game, not a hang. Fuzzing
// wants many short runs, so only the part of an input that costs at most
// this many ticks is run, a dump of every target counting as 200 ticks.
constexpr std::uint64_t kCostBudget = 1000;
constexpr std::uint64_t kDumpCost = 200;

[[noreturn]] void Broken(std::string_view what, std::string_view script, std::string_view err) {
    std::fprintf(stderr, "contract broken: %.*s\n--- standard error ---\n%.*s--- script (%zu bytes) ---\n%.*s\n",
                 static_cast<int>(what.size()), what.data(), static_cast<int>(err.size()), err.data(),
                 script.size(), static_cast<int>(script.size()), script.data());
    std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// What one line costs: `tick [N]` N, a call of the tick procedure 1, a dump
// kDumpCost, read the way the simulator splits lines and words.
std::uint64_t CostOf(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    line.remove_prefix(i);
    if (line.starts_with("call") && line.find("Timer1_Timer") != std::string_view::npos) return 1;
    if (line.starts_with("dump")) return kDumpCost;
    if (!line.starts_with("tick") || (line.size() > 4 && !IsBlank(line[4]))) return 0;
    line.remove_prefix(4);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    std::uint64_t count = line.empty() || !IsDigit(line.front()) ? 1 : 0;
    for (std::size_t d = 0; d < line.size() && IsDigit(line[d]); ++d) {
        const std::uint64_t digit = static_cast<std::uint64_t>(line[d] - '0');
        count = count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10
                    ? std::numeric_limits<std::uint64_t>::max()
                    : count * 10 + digit;
    }
    return count;
}

// Where the line that starts at `start` ends, its ending included, as the
// simulator reads it: LF, CR LF or a bare CR. npos when it has no ending.
std::size_t NextLine(std::string_view script, std::size_t start) {
    const std::size_t end = script.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return end;
    return script.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
}

// The script up to the first line that would take it over the budget: a
// long replay still has its first part played.
std::string_view WithinBudget(std::string_view script) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::uint64_t total = 0;
    std::size_t start = script.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (start < script.size()) {
        const std::size_t next = NextLine(script, start);
        const std::size_t end = next == std::string_view::npos ? script.size() : next;
        total = AddCapped(total, CostOf(script.substr(start, end - start)));
        if (total > kCostBudget) return script.substr(0, start);
        start = end;
    }
    return script;
}

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run RunSim(std::string_view script) {
    std::istringstream in{std::string(script)};
    std::ostringstream out;
    std::ostringstream err;
    // A painter stand-in that fails now and then, with a reason on two lines
    // that the simulator must still report on one.
    const auto paint = [](const hopwick::Game&, const std::string& path, std::string& error) {
        if (path.size() % 2 == 0) return true;
        error = "cannot write the file:\nno room";
        return false;
    };
    const int status = hopwick::sim::RunScript(in, out, err, paint);
    return {status, out.str(), err.str()};
}

// Every command of a script and the error that stops it, as `reader` reads them.
struct Reading {
    std::vector<hopwick::sim::Command> commands;
    std::string error;
    bool operator==(const Reading&) const = default;
};

Reading ReadAll(hopwick::sim::ScriptReader& reader) {
    Reading reading;
    try {
        while (std::optional<hopwick::sim::Command> command = reader.Next()) reading.commands.push_back(*command);
    } catch (const hopwick::sim::ScriptError& e) {
        reading.error = hopwick::sim::ErrorLine(reader.LineNumber(), e.what());
    }
    return reading;
}

bool ReadAlike(std::string_view script) {
    hopwick::sim::ScriptReader whole(script);
    std::istringstream in{std::string(script)};
    hopwick::sim::StreamSource source(in);
    hopwick::sim::ScriptReader streamed(source);
    return ReadAll(whole) == ReadAll(streamed);
}

// The line number of a "hopwick-sim: line N: REASON\n" message, 0 when the
// message has another form.
std::uint64_t ErrorLine(std::string_view message) {
    constexpr std::string_view kPrefix = "hopwick-sim: line ";
    if (!message.starts_with(kPrefix) || !message.ends_with('\n')) return 0;
    message.remove_prefix(kPrefix.size());
    message.remove_suffix(1);
    std::uint64_t line = 0;
    std::size_t i = 0;
    for (; i < message.size() && IsDigit(message[i]); ++i) {
        if (line > 1'000'000'000) return 0;
        line = line * 10 + static_cast<std::uint64_t>(message[i] - '0');
    }
    if (i == 0 || message[0] == '0') return 0;
    const std::string_view reason = message.substr(i);
    if (!reason.starts_with(": ") || reason.size() == 2) return 0;
    if (reason.find_first_of("\r\n") != std::string_view::npos) return 0;
    return line;
}

// True when an "end" line is printed anywhere but last.
bool PrintsAfterEnd(std::string_view out) {
    const std::size_t end = out.starts_with("end\n") ? 0 : out.find("\nend\n");
    if (end == std::string_view::npos) return false;
    const std::size_t after = end == 0 ? 4 : end + 5;
    return after != out.size();
}

// The first `lines` lines of the script, each with its line ending.
std::string_view FirstLines(std::string_view script, std::uint64_t lines) {
    std::size_t size = 0;
    for (; lines > 0; --lines) {
        size = NextLine(script, size);
        if (size == std::string_view::npos) return {};
    }
    return script.substr(0, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!ReadAlike(input)) Broken("read whole, the script reads otherwise than as a stream", input, "");
    const std::string_view script = WithinBudget(input);

    const Run run = RunSim(script);
    if (PrintsAfterEnd(run.out)) Broken("output goes on after \"end\"", script, run.err);
    if (run.status == hopwick::sim::kExitOk) {
        if (!run.err.empty()) Broken("status 0 with something on standard error", script, run.err);
        return 0;
    }
    if (run.status != hopwick::sim::kExitError) Broken("exit status neither 0 nor 2", script, run.err);

    const std::uint64_t line = ErrorLine(run.err);
    if (line == 0) Broken("status 2 without exactly one \"hopwick-sim: line N: REASON\" line", script, run.err);
    const std::string_view before = FirstLines(script, line - 1);
    if (line > 1 && before.empty()) Broken("the error names a line the script does not have", script, run.err);

    const Run prefix = RunSim(before);
    if (prefix.status != hopwick::sim::kExitOk || !prefix.err.empty()) {
        Broken("the lines before the reported one do not run cleanly on their own", script, run.err);
    }
    if (prefix.out.ends_with("end\n")) {
        Broken("an error reported after the program ended", script, run.err);
    }
    if (prefix.out != run.out) {
        Broken("the output differs from that of the lines before the error: a later line ran", script, run.err);
    }
    return 0;
}
