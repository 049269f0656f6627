/*
 * Turns a script into the ordered list of its `Input` commands and hands them out one at a time,
 * with each run of ticks given as single ticks. All three `Read` overloads go through the
 * `ScriptReader` one: it reads every command before any plays and turns a read error or allocation
 * failure into one error line and no `Playback`. Non-input commands are dropped in the
 * constructor.
 */
#include "session/Playback.h"

#include <new>

namespace hopwick::sim {

std::optional<Playback> Playback::Read(std::string_view script, std::string& error) {
    ScriptReader reader(script);
    return Read(reader, error);
}

std::optional<Playback> Playback::Read(ScriptSource& source, std::string& error) {
    ScriptReader reader(source);
    return Read(reader, error);
}

std::optional<Playback> Playback::Read(ScriptReader& reader, std::string& error) {
    std::vector<Command> commands;
    try {
        while (std::optional<Command> command = reader.Next()) commands.push_back(std::move(*command));
    } catch (const ScriptError& e) {
        // The reader's line number is that of the line that failed.
        error = ErrorLine(reader.LineNumber(), e.what());
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        error = ErrorLine(reader.LineNumber(), "out of memory");
        return std::nullopt;
    }
    return Playback(commands);
}

Playback::Playback(const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        const Input* input = std::get_if<Input>(&command);
        // `tick 0` gives nothing.
        const Tick* tick = input != nullptr ? std::get_if<Tick>(input) : nullptr;
        // A zero count must not reach `Next`, where `++ticksGiven_` would never equal it and the
        // entry would never be left.
        if (input != nullptr && (tick == nullptr || tick->count > 0)) inputs_.push_back(*input);
    }
}

bool Playback::NextIsTick() const { return !Done() && std::holds_alternative<Tick>(inputs_[next_]); }

std::optional<Input> Playback::Next() {
    if (Done()) return std::nullopt;
    const Input& input = inputs_[next_];
    const Tick* tick = std::get_if<Tick>(&input);
    // A non-tick input is given once and the position moves on.
    if (tick == nullptr) return inputs_[next_++];
    // For example, with `tick 3` three calls give `Tick{}`, with `ticksGiven_` at 1, 2 and 3. On
    // the third it resets to 0 and `next_` moves to the following input.
    if (++ticksGiven_ == tick->count) {
        ticksGiven_ = 0;
        ++next_;
    }
    return Tick{};
}

}  // namespace hopwick::sim
