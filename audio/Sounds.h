#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "audio/Cue.h"
#include "audio/Synth.h"

namespace hopwick::audio {

// What a cue sounds like: an effect's parameters, or a short score for the
// jingles that end the game.
using Sound = std::variant<EffectParams, Score>;
const Sound& SoundOf(Cue cue);
Samples Render(const Sound& sound);

// The two looping tunes: outdoors for levels 1-1 and 1-2, the castle's for
// 1-3 and 1-4.
enum class Tune : std::uint8_t { Outdoor, Castle };
inline constexpr std::size_t kTuneCount = 2;
const Score& ScoreOf(Tune tune);
std::optional<Tune> TuneForLevel(int level);  // nothing for no level
std::string_view TuneName(Tune tune);

// Every sound, rendered the first time it is asked for and kept: effects
// are rendered once, not per play, and not before the game is on screen.
// Not thread-safe: ask from one thread, or call RenderAll first.
class SoundBank {
public:
    const Samples& Effect(Cue cue);
    const Samples& Music(Tune tune);
    void RenderAll();

private:
    std::array<std::optional<Samples>, kCueCount> effects_;
    std::array<std::optional<Samples>, kTuneCount> tunes_;
};

}  // namespace hopwick::audio
