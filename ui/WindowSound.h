#pragma once

#include <thread>

#include "audio/Mixer.h"
#include "audio/Sounds.h"
#include "audio/sdl/SdlAudioOutput.h"
#include "session/SessionSound.h"
#include "session/Settings.h"

namespace hopwick {

// The window's sound: the session's sound feature played through SDL's
// audio device. The sounds are rendered on a thread of their own, so that
// the first frame does not wait for them.
class WindowSound {
public:
    explicit WindowSound(Session& session);
    ~WindowSound();
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;

    void Follow(const Settings& settings) {
        feature_.Follow(settings.muted, settings.effectsVolume, settings.musicVolume);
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
