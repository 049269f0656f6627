// The desktop's sound device, through SDL's disk driver, which writes what
// the game sends to a file, and through a driver that does not exist.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio/sdl/SdlAudioOutput.h"

namespace hopwick::audio {
namespace {

// What a mixer that heard a bump over the castle tune gives.
void BumpOverTheCastle(Mixer& mixer) {
    mixer.SetTune(Tune::Castle);
    mixer.Play(Cue::Bump);
}

TEST(SdlAudioOutput, TheDeviceGetsTheMixersFrames) {
    const auto file = std::filesystem::temp_directory_path() / ("hopwick-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // no need to wait in real time
    constexpr std::size_t kFrames = 8 * SdlAudioOutput::kBufferFrames;
    {
        SoundBank bank;
        bank.RenderAll();
        Mixer mixer(bank);
        SdlAudioOutput output(mixer);
        ASSERT_TRUE(output.Playing());
        output.WithMixer([](Mixer& m) { BumpOverTheCastle(m); });
        // The first buffers may go out before the set-up: wait for enough
        // after it, and compare from the buffer the set-up came in.
        for (int i = 0; i < 500 && std::filesystem::file_size(file) < 3 * kFrames * sizeof(float); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GE(bytes.size(), 3 * kFrames * sizeof(float));
    std::vector<float> sent(bytes.size() / sizeof(float));
    std::memcpy(sent.data(), bytes.data(), sent.size() * sizeof(float));

    // Silence until the buffer that took the set-up, then the mixer's frames.
    constexpr std::size_t kBuffer = SdlAudioOutput::kBufferFrames;
    std::size_t start = 0;
    const auto silent = [&](std::size_t from) {
        const auto first = sent.begin() + static_cast<std::ptrdiff_t>(from);
        return std::all_of(first, first + kBuffer, [](float f) { return f == 0.0f; });
    };
    while (start + kBuffer <= sent.size() && silent(start)) start += kBuffer;
    ASSERT_LT(start + kFrames, sent.size());
    SoundBank bank;
    bank.RenderAll();
    Mixer mixer(bank);
    BumpOverTheCastle(mixer);
    std::vector<float> expected(kFrames);
    mixer.Mix(expected);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sent.begin() + static_cast<std::ptrdiff_t>(start)));
}

// ALSA without a sound card prints lines of its own, unless kept quiet.
TEST(SdlAudioOutput, WithoutADeviceTheGamePlaysSilentlyAndSaysSoInOneLine) {
    for (const char* driver : {"no-such-driver", "alsa"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        SoundBank bank;
        Mixer mixer(bank);
        ::testing::internal::CaptureStderr();
        bool playing = false;
        {
            SdlAudioOutput output(mixer);
            playing = output.Playing();
            output.WithMixer([](Mixer& m) { m.Play(Cue::Jump); });
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (playing) continue;  // a machine with a sound card
        EXPECT_TRUE(said.starts_with("hopwick: no sound: ")) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

}  // namespace
}  // namespace hopwick::audio
