#include "session/Recorder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "script/Simulator.h"

namespace hopwick::sim {

namespace {

// ISO 8601 in UTC: the same text wherever the session was played.
std::string UtcTime(std::time_t time) {
    std::tm parts{};
    std::array<char, 32> text{};
    if (gmtime_r(&time, &parts) == nullptr) return "at an unknown time";
    return std::string(text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts));
}

// Bit for bit, so that 0 and -0 differ. By memcpy: Emscripten's C++ library
// has no std::bit_cast.
bool SameFloat(float a, float b) {
    std::uint32_t aBits = 0;
    std::uint32_t bBits = 0;
    std::memcpy(&aBits, &a, sizeof a);
    std::memcpy(&bBits, &b, sizeof b);
    return aBits == bBits;
}

}  // namespace

std::string ExpectedOutputPath(std::string_view scriptPath) {
    constexpr std::string_view kScript = ".sim";
    if (scriptPath.ends_with(kScript)) scriptPath.remove_suffix(kScript.size());
    return std::string(scriptPath) + ".out";
}

Recorder::Recorder(std::ostream& script, std::ostream& expected, std::string_view version, std::time_t start)
    : script_(script), expected_(expected) {
    script_ << "# Hopwick " << version << " session recorded " << UtcTime(start) << '\n';
}

void Recorder::Record(const Input& input, float windowTop) {
    if (const Tick* tick = std::get_if<Tick>(&input)) {
        // The simulator starts at 0; the window may be anywhere.
        if (!windowTop_ || !SameFloat(*windowTop_, windowTop)) {
            WriteTicks();
            windowTop_ = windowTop;
            script_ << FormatInput(Set{Target::Named("Form1.Top"), windowTop}) << '\n';
        }
        ticks_ += tick->count;
        return;
    }
    WriteTicks();
    script_ << FormatInput(input) << '\n';
}

void Recorder::Note(std::string_view line) {
    if (complete_) return;
    WriteTicks();
    script_ << line << '\n';
}

void Recorder::Message(std::string_view title, std::string_view text) {
    expected_ << MessageLine(title, text) << '\n';
    // The box may stay open for long, or be the game-over box.
    Flush();
}

void Recorder::End() {
    if (complete_) return;
    complete_ = true;
    expected_ << kEndLine << '\n';
    Flush();
}

void Recorder::Finish(const Game& game) {
    if (complete_) return;
    complete_ = true;
    WriteTicks();
    script_ << "dump\n";
    PrintDump(expected_, game, windowTop_.value_or(0));
    Flush();
}

void Recorder::Flush() {
    WriteTicks();
    script_.flush();
    expected_.flush();
}

bool Recorder::Failed() const { return script_.fail() || expected_.fail(); }

void Recorder::WriteTicks() {
    if (ticks_ == 0) return;
    script_ << FormatInput(Tick{ticks_}) << '\n';
    ticks_ = 0;
}

}  // namespace hopwick::sim
