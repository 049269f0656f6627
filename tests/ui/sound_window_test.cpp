// The window's sound, through SDL's disk driver, which writes what the game
// sent to the device into a file: a jump is heard, nothing is heard while a
// box holds the game, and mute silences everything.
#include <QAction>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "session/Playback.h"
#include "ui/GameWindow.h"

namespace hopwick {
namespace {

// What the device was fed, as float samples.
std::vector<float> DeviceSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

float Loudest(const std::vector<float>& samples) {
    float loudest = 0;
    for (const float sample : samples) loudest = std::max(loudest, std::abs(sample));
    return loudest;
}

// Plays `script` in a window with sound, muted or not, and returns what the
// device got.
std::vector<float> Heard(const std::string& name, const std::string& script, bool muted) {
    const std::string path = (std::filesystem::temp_directory_path() / ("hopwick-" + name + ".raw")).string();
    std::filesystem::remove(path);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
        GameWindow window;
        window.EnableSound();
        if (muted) window.findChild<QAction*>("mnuSound")->trigger();  // M, or Game > Sound
        EXPECT_EQ(window.soundMuted(), muted);
        window.PlayReplay(ReadPlayback(script), 1);
        ShowActive(window);
        EXPECT_TRUE(WaitFor([&] { return window.replayOver(); }, 10000));
    }
    return DeviceSamples(path);
}

TEST(WindowSound, AJumpIsHeardAndMuteSilencesIt) {
    // Music starts once the sounds are rendered; the jump comes a second in.
    const std::string jump = "tick 64\nkeydown 38\nkeyup 38\ntick 64\n";
    const std::vector<float> heard = Heard("jump", jump, false);
    ASSERT_GT(heard.size(), 48000u) << "the device ran for the replay's two seconds";
    EXPECT_GT(Loudest(heard), 0.05f);
    EXPECT_LE(Loudest(heard), 1.0f);
    const std::vector<float> muted = Heard("muted", jump, true);
    ASSERT_GT(muted.size(), 48000u);
    EXPECT_EQ(Loudest(muted), 0.0f);
}

TEST(WindowSound, NothingIsHeardWhileABoxHoldsTheGame) {
    // The About box opens at once and stays a second; a replay at speed 1.
    const std::vector<float> heard = Heard("box", "call mnuAbout_Click\ntick 1\n", false);
    ASSERT_GT(heard.size(), 0u);
    // The first 0.9 s are under the box: no effect, no music.
    const std::size_t underBox = std::min<std::size_t>(heard.size(), 48000 * 9 / 10);
    EXPECT_EQ(Loudest(std::vector<float>(heard.begin(), heard.begin() + static_cast<long>(underBox))), 0.0f);
}

}  // namespace
}  // namespace hopwick
