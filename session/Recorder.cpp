/*
 * Writes a played session as two texts: a script the simulator can run and the output expected
 * from it. Record folds consecutive ticks into one pending count, and that count goes out as a
 * single tick line when any other line must follow. A window-top set line comes before the first
 * tick and before any tick whose top differs. End and Finish each close the recording once; after
 * either, Note, End and Finish write nothing.
 */
#include "session/Recorder.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "script/Simulator.h"

namespace hopwick::sim {

namespace {

// ISO 8601 in UTC: the same text wherever the session was played.
std::string UtcTime(std::time_t time) {
    std::tm parts{};
    std::array<char, 32> text{};
    // When gmtime_r cannot convert the time, the header gets this fixed phrase instead of a
    // timestamp.
    if (gmtime_r(&time, &parts) == nullptr) return "at an unknown time";
    // strftime returns how many characters it wrote (0 if they do not fit), so the string takes
    // exactly that many; this format needs 20 of the 32.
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

void WriteLine(TextSink& sink, std::string_view line) {
    sink.Write(line);
    sink.Write("\n");
}

}  // namespace

std::string ExpectedOutputPath(std::string_view scriptPath) {
    constexpr std::string_view kScript = ".sim";
    // "run.sim" gives "run.out", while "run.txt" keeps its ending and gives "run.txt.out".
    if (scriptPath.ends_with(kScript)) scriptPath.remove_suffix(kScript.size());
    return std::string(scriptPath) + ".out";
}

Recorder::Recorder(TextSink& script, TextSink& expected, std::string_view version, std::time_t start)
    : script_(script), expected_(expected) {
    WriteLine(script_, "# Hopwick " + std::string(version) + " session recorded " + UtcTime(start));
}

void Recorder::Record(const Input& input, float windowTop) {
    if (const Tick* tick = std::get_if<Tick>(&input)) {
        // The simulator starts at 0; the window may be anywhere.
        if (!windowTop_ || !SameFloat(*windowTop_, windowTop)) {
            // The pending ticks go out before the new top, so the set line applies only to the
            // ticks after it.
            WriteTicks();
            windowTop_ = windowTop;
            WriteLine(script_, FormatInput(Set{Target::Named("Form1.Top"), windowTop}));
        }
        ticks_ += tick->count;
        return;
    }
    // The pending ticks are written before any other input, so the script keeps the order in which
    // things happened.
    WriteTicks();
    WriteLine(script_, FormatInput(input));
}

void Recorder::Note(std::string_view line) {
    if (complete_) return;
    WriteTicks();
    WriteLine(script_, line);
}

void Recorder::Message(std::string_view title, std::string_view text) {
    WriteLine(expected_, MessageLine(title, text));
    // The box may stay open for long, or be the game-over box.
    Flush();
}

void Recorder::End() {
    if (complete_) return;
    complete_ = true;
    WriteLine(expected_, kEndLine);
    Flush();
}

void Recorder::Finish(const Game& game) {
    if (complete_) return;
    complete_ = true;
    WriteTicks();
    WriteLine(script_, "dump");
    // When no tick was ever recorded, the dump uses a window top of 0, which is where the
    // simulator starts.
    expected_.Write(DumpText(game, windowTop_.value_or(0)));
    Flush();
}

void Recorder::Flush() {
    WriteTicks();
    script_.Flush();
    expected_.Flush();
}

bool Recorder::Failed() const { return script_.Failed() || expected_.Failed(); }

void Recorder::WriteTicks() {
    // A pending count of zero writes nothing, so no "tick 0" line is ever produced.
    if (ticks_ == 0) return;
    WriteLine(script_, FormatInput(Tick{ticks_}));
    ticks_ = 0;
}

}  // namespace hopwick::sim
