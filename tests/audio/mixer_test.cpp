// The mixer: what is heard when, and never past full scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/Mixer.h"

namespace hopwick::audio {
namespace {

class MixerTest : public ::testing::Test {
protected:
    // Every sound is rendered before each test, so effects and tunes can start at once.
    MixerTest() { bank.RenderAll(); }

    // Mixes `count` samples, which moves the mixer on by that many.
    std::vector<std::int16_t> Frames(std::size_t count) {
        std::vector<std::int16_t> out(count);
        mixer.Mix(out);
        return out;
    }
    static bool Silent(const std::vector<std::int16_t>& frames) {
        return std::ranges::all_of(frames, [](std::int16_t s) { return s == 0; });
    }

    SoundBank bank;
    // Declared after `bank`, so the bank already exists when the mixer is given it.
    Mixer mixer{bank};
};

TEST_F(MixerTest, EverySoundAtOnceStaysWithinFullScaleAsFloatsToo) {
    mixer.SetEffectsVolume(100);
    mixer.SetMusicVolume(100);
    mixer.SetTune(Tune::Outdoor);
    for (std::size_t i = 0; i < kCueCount; ++i) {
        // The cues that end the game are left out, since they silence everything after their
        // jingle.
        if (!EndsTheGame(static_cast<Cue>(i))) mixer.Play(static_cast<Cue>(i));
    }
    // One second of float output, which is not limited to the 16-bit range.
    std::vector<float> out(kSampleRate);
    mixer.Mix(out);
    const auto [low, high] = std::ranges::minmax(out);
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_GT(high, 0.5f) << "loud, as eight voices are";
}

TEST_F(MixerTest, AnEffectPlaysOnceAtItsVolume) {
    mixer.SetEffectsVolume(100);
    mixer.Play(Cue::Bump);
    const Samples& bump = *bank.Effect(Cue::Bump);
    const auto frames = Frames(bump.size() + 100);
    // The bump alone stays under the limiter's ceiling, so it comes out as rendered.
    EXPECT_TRUE(std::equal(bump.begin(), bump.end(), frames.begin()));
    // After the effect ends the output is silent, and its voice is no longer counted as playing.
    EXPECT_TRUE(Silent({frames.begin() + static_cast<std::ptrdiff_t>(bump.size()), frames.end()}));
    EXPECT_FALSE(mixer.EffectsPlaying());

    mixer.SetEffectsVolume(0);
    mixer.Play(Cue::Bump);
    // At zero effects volume the same effect plays with no sound at all.
    EXPECT_TRUE(Silent(Frames(bump.size())));
}

TEST_F(MixerTest, HeldAndMutedAreSilentAndEverythingResumesWhereItWas) {
    mixer.SetTune(Tune::Castle);
    const auto before = Frames(1000);
    mixer.SetHeld(true);
    mixer.Play(Cue::Jump);
    // During the hold nothing is heard, and the tune does not move on; the jump played here starts
    // only when the hold ends.
    EXPECT_TRUE(Silent(Frames(5000)));
    mixer.SetHeld(false);
    const auto resumed = Frames(1000);

    // As if the hold had never been.
    Mixer unheld(bank);
    unheld.SetTune(Tune::Castle);
    std::vector<std::int16_t> first(1000);
    unheld.Mix(first);
    unheld.Play(Cue::Jump);
    std::vector<std::int16_t> next(1000);
    unheld.Mix(next);
    EXPECT_EQ(before, first);
    // The held mixer matches one that was never held: the tune goes on from frame 1000, and the
    // jump starts just after it.
    EXPECT_EQ(resumed, next);

    mixer.SetMuted(true);
    EXPECT_TRUE(Silent(Frames(1000)));
    mixer.SetMuted(false);
    // Unmuting brings the tune back.
    EXPECT_FALSE(Silent(Frames(1000)));
}

TEST_F(MixerTest, TheSameTunePlaysOnAndAnotherStartsAtItsBeginning) {
    mixer.SetMusicVolume(100);
    mixer.SetTune(Tune::Outdoor);
    Frames(500);
    // Asking again for the tune already playing keeps its place, so the output matches a fresh
    // mixer's samples 500 to 999.
    mixer.SetTune(Tune::Outdoor);
    Mixer fresh(bank);
    fresh.SetMusicVolume(100);
    fresh.SetTune(Tune::Outdoor);
    std::vector<std::int16_t> skipped(500);
    fresh.Mix(skipped);
    std::vector<std::int16_t> expected(500);
    fresh.Mix(expected);
    EXPECT_EQ(Frames(500), expected);

    mixer.SetTune(std::nullopt);
    // No tune and no effects give silence.
    EXPECT_TRUE(Silent(Frames(500)));
}

TEST(Mixer, TheEndJinglePlaysThroughTheHoldAndThenAllIsSilent) {
    for (const Cue end : {Cue::GameWon, Cue::GameOver}) {
        SCOPED_TRACE(CueName(end));
        SoundBank bank;
        bank.RenderAll();
        Mixer mixer(bank);
        mixer.SetTune(Tune::Castle);
        mixer.Play(Cue::BossHit);
        mixer.Play(end);
        // The hold comes after the jingle has started, yet the jingle is still heard in full; at
        // its end the mixer reports itself finished.
        mixer.SetHeld(true);
        const Samples& jingle = *bank.Effect(end);
        std::vector<std::int16_t> heard(jingle.size());
        mixer.Mix(heard);
        EXPECT_FALSE(std::ranges::all_of(heard, [](std::int16_t s) { return s == 0; }));
        EXPECT_TRUE(mixer.Finished());

        mixer.SetHeld(false);
        mixer.Play(Cue::Jump);
        mixer.SetTune(Tune::Outdoor);
        std::vector<std::int16_t> after(kSampleRate);
        mixer.Mix(after);
        // Once finished, the mixer ignores the end of the hold, new effects and a new tune.
        EXPECT_TRUE(std::ranges::all_of(after, [](std::int16_t s) { return s == 0; })) << "silence after the end";

        // Reset takes the mixer out of the finished state, so a new game is heard.
        mixer.Reset();
        mixer.Play(Cue::Jump);
        mixer.Mix(after);
        EXPECT_FALSE(std::ranges::all_of(after, [](std::int16_t s) { return s == 0; })) << "a new game is heard";
    }
}

TEST(Mixer, BeforeTheSoundsAreReadyCuesAreLetGoAndTheTuneWaits) {
    SoundBank bank;
    Mixer mixer(bank);
    mixer.SetTune(Tune::Outdoor);
    mixer.Play(Cue::Jump);
    std::vector<std::int16_t> frames(1000);
    mixer.Mix(frames);
    // Before the bank is rendered, the jump is dropped rather than kept for later, and the tune
    // gives silence.
    EXPECT_TRUE(std::ranges::all_of(frames, [](std::int16_t s) { return s == 0; }));
    EXPECT_FALSE(mixer.EffectsPlaying());

    bank.RenderAll();
    mixer.Mix(frames);
    const Samples& tune = *bank.Music(Tune::Outdoor);
    std::vector<std::int16_t> start(tune.begin(), tune.begin() + 1000);
    // The tune is expected at a music volume of 45 percent, as an integer gain of 115/256: a
    // sample of 1000 becomes 449.
    for (std::int16_t& s : start) s = static_cast<std::int16_t>(s * (45 * 256 / 100) / 256);
    EXPECT_EQ(frames, start) << "the tune from its beginning";
}

TEST(Limiter, BringsAPeakUnderTheCeilingAtOnceAndRecovers) {
    Limiter limiter;
    // A sample under the ceiling passes through unchanged.
    EXPECT_EQ(limiter.Next(10000), 10000);
    const std::int16_t peak = limiter.Next(200000);
    // A sample far past full scale comes out at once at no more than 29491, rather than being
    // clipped at 32767.
    EXPECT_LE(peak, 29491);
    EXPECT_GT(peak, 29000);
    // The reduced gain stays on for the samples that follow.
    EXPECT_LT(limiter.Next(10000), 10000) << "the gain is still down";
    // One second of silence lets the gain fully recover, so the same sample comes out unchanged
    // again.
    for (int i = 0; i < kSampleRate; ++i) limiter.Next(0);
    EXPECT_EQ(limiter.Next(10000), 10000);
}

}  // namespace
}  // namespace hopwick::audio
