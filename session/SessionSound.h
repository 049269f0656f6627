#pragma once

#include <functional>
#include <optional>

#include "audio/GameSound.h"
#include "audio/Mixer.h"
#include "session/Session.h"

namespace hopwick {

// The game's sound as the session plays it: each step's cues go to the
// mixer in that step, the music follows the level, and nothing sounds while
// the game is held but the jingle that ends it. A front end gives the mixer
// behind whatever lock its audio thread mixes under.
class SessionSound final : public SessionFeature {
public:
    using Change = std::function<void(audio::Mixer&)>;
    using WithMixer = std::function<void(const Change&)>;

    explicit SessionSound(WithMixer withMixer) : withMixer_(std::move(withMixer)) {}

    // Mute and the two volumes (0 to 100), as the player set them.
    void Follow(bool muted, int effectsVolume, int musicVolume);
    bool muted() const { return muted_; }

    void GameStarted(const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;
    void HeldChanged(bool held) override;

private:
    WithMixer withMixer_;
    std::optional<audio::GameSound> sound_;
    bool muted_ = false;
};

}  // namespace hopwick
