#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "audio/CueDetector.h"
#include "audio/Sounds.h"
#include "session/Session.h"

namespace hopwick {

// The game's sound as the page plays it. The browser mixes, so the page
// takes from here what the desktop's mixer is told: the cues of the steps
// since it last asked, the tune for the level and whether the game is held.
// Once a jingle ends the game, nothing more is cued and no tune plays.
class PageSound final : public SessionFeature {
public:
    void GameStarted(const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;
    void HeldChanged(bool held) override { held_ = held; }

    // The cues since the last call, bit i for audio::Cue i.
    std::uint32_t TakeCues();
    std::optional<audio::Tune> tune() const { return tune_; }
    bool held() const { return held_; }
    // Counts the games started: a new one silences what the last left playing.
    int games() const { return games_; }

    // The samples of effect i (an audio::Cue) or, after the effects, of tune
    // i, rendered on the first call for it: the page renders them one at a
    // time when the browser is idle, after the first frame.
    const audio::Samples& Sound(int index);
    static constexpr int kTuneSamples = static_cast<int>(audio::kCueCount);
    static constexpr int kSoundCount = kTuneSamples + static_cast<int>(audio::kTuneCount);
    static constexpr std::uint32_t kEndCues =
        1u << static_cast<unsigned>(audio::Cue::GameWon) | 1u << static_cast<unsigned>(audio::Cue::GameOver);

private:
    std::optional<audio::CueDetector> detector_;
    audio::Cues cues_;
    std::optional<audio::Tune> tune_;
    bool held_ = false;
    bool over_ = false;
    int games_ = 0;
    std::array<std::optional<audio::Samples>, kSoundCount> sounds_;
};

}  // namespace hopwick
