#pragma once

#include <array>
#include <atomic>
#include <mutex>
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

// Every sound, rendered once by RenderAll, which a front end calls on a
// thread of its own once the game is on screen (it takes some tens of
// milliseconds). Until a sound is ready, asking for it gives nothing and
// the mixer skips it; asking never waits, so the audio thread may ask.
class SoundBank {
public:
    void RenderAll();
    const Samples* Effect(Cue cue) const { return Ready(effects_[static_cast<std::size_t>(cue)]); }
    const Samples* Music(Tune tune) const { return Ready(tunes_[static_cast<std::size_t>(tune)]); }

private:
    struct Slot {
        Samples samples;
        std::atomic<bool> ready{false};
    };
    static const Samples* Ready(const Slot& slot) {
        return slot.ready.load(std::memory_order_acquire) ? &slot.samples : nullptr;
    }
    static void Fill(Slot& slot, Samples samples);

    std::once_flag rendered_;
    std::array<Slot, kCueCount> effects_;
    std::array<Slot, kTuneCount> tunes_;
};

}  // namespace hopwick::audio
