#pragma once

#include <cstdint>

#include "audio/Mixer.h"

namespace hopwick::audio {

// Plays a mixer through SDL 2's audio on the desktop: 48 kHz, one channel,
// a device buffer of kBufferFrames. Without a device (no sound server, CI,
// a container) it says so in one line on standard error and the game plays
// silently; the audio libraries' own messages are kept off the terminal.
class SdlAudioOutput {
public:
    explicit SdlAudioOutput(Mixer& mixer);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Playing() const { return device_ != 0; }

    // Every change to the mixer from the game's side goes through here, so
    // that the audio thread never mixes halfway through one.
    template <typename Change>
    void WithMixer(Change change) {
        Lock();
        change(mixer_);
        Unlock();
    }

    // 1024 frames at 48 kHz: 21.3 ms.
    static constexpr std::uint16_t kBufferFrames = 1024;

private:
    static void Fill(void* self, std::uint8_t* stream, int bytes);
    void Lock();
    void Unlock();

    Mixer& mixer_;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

}  // namespace hopwick::audio
