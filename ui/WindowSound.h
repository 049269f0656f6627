#pragma once

#include <thread>

#include "audio/Mixer.h"
#include "audio/Sounds.h"
#include "audio/sdl/SdlAudioOutput.h"
#include "control/Controller.h"
#include "session/SessionSound.h"

namespace hopwick {

// The window's sound: the session's sound feature played through SDL's
// audio device. The sounds are rendered on a thread of their own, so that
// the first frame does not wait for them.
class WindowSound final : public PlayerSound {
public:
    WindowSound();
    ~WindowSound() override;
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;

    SessionFeature& feature() override { return feature_; }
    void Follow(bool muted, int effectsVolume, int musicVolume) override {
        feature_.Follow(muted, effectsVolume, musicVolume);
    }
    bool muted() const { return feature_.muted(); }

private:
    audio::SoundBank bank_;
    audio::Mixer mixer_{bank_};
    audio::SdlAudioOutput output_{mixer_};
    SessionSound feature_;
    std::thread rendering_;
};

}  // namespace hopwick
