#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "audio/CueDetector.h"
#include "audio/Sounds.h"
#include "control/Controller.h"

namespace hopwick {

// The game's sound as the page plays it. The browser mixes, so the page
// takes from here what the desktop's mixer is told: the cues of the steps
// since it last asked, the tune for the level and whether the game is held.
// The jingle that ends the game plays alone, through its box and after it,
// and then nothing more is cued and no tune plays until a new game. The
// page mixes what is cued; mute and the volumes are its own too.
class PageSound final : public SessionFeature, public PlayerSound {
public:
    void GameStarted(const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;
    void HeldChanged(bool held) override { held_ = held; }

    SessionFeature& feature() override { return *this; }
    void Follow(bool /*muted*/, int /*effectsVolume*/, int /*musicVolume*/) override {}

    // The cues since the last call, bit i for audio::Cue i.
    std::uint32_t TakeCues();
    std::optional<audio::Tune> tune() const { return tune_; }
    // Whether the sound waits: the game is held, but not by its end.
    bool held() const { return held_ && !over_; }
    // Whether what plays stops now (a new game, the game's end), once.
    bool TakeSilence();

    // The samples of effect i (an audio::Cue) or, after the effects, of tune
    // i, rendered on the first call for it: the page renders them one at a
    // time when the browser is idle, after the first frame.
    const audio::Samples& Sound(int index);
    static constexpr int kTuneSamples = static_cast<int>(audio::kCueCount);
    static constexpr int kSoundCount = kTuneSamples + static_cast<int>(audio::kTuneCount);

private:
    std::optional<audio::CueDetector> detector_;
    audio::Cues cues_;
    std::optional<audio::Tune> tune_;
    bool held_ = false;
    bool over_ = false;
    bool silence_ = false;
    std::array<std::optional<audio::Samples>, kSoundCount> sounds_;
};

}  // namespace hopwick
