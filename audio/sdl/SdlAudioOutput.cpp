#include "audio/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <string>

namespace hopwick::audio {

namespace {

// Runs `open` with standard error sent nowhere: ALSA and the sound servers'
// client libraries print several lines of their own when there is no
// device, and the player is told in one line of ours instead.
template <typename Open>
auto Quietly(Open open) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    const auto result = open();
    std::fflush(stderr);
    if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    return result;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput(Mixer& mixer) : mixer_(mixer) {
    std::string problem;
    device_ = Quietly([&]() -> SDL_AudioDeviceID {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = SDL_GetError();
            return 0;
        }
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = kBufferFrames;
        want.callback = &SdlAudioOutput::Fill;
        want.userdata = this;
        // No changes allowed: SDL converts to what the device takes.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) problem = SDL_GetError();
        return device;
    });
    if (device_ == 0) {
        std::fprintf(stderr, "hopwick: no sound: %s\n", problem.empty() ? "no audio device" : problem.c_str());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto& output = *static_cast<SdlAudioOutput*>(self);
    output.mixer_.Mix(std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

void SdlAudioOutput::Lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudioOutput::Unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

}  // namespace hopwick::audio
