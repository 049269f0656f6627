// The effects and tunes as rendered: length, pitch, level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/Sounds.h"

namespace hopwick::audio {
namespace {

// Changes of sign per sample over [from, to), zeros skipped: rises with the
// pitch of a tone and with the rate of the noise.
double CrossingRate(const Samples& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    int sign = 0;
    for (std::size_t i = from; i < to; ++i) {
        const int s = (samples[i] > 0) - (samples[i] < 0);
        if (s != 0 && sign != 0 && s != sign) ++crossings;
        if (s != 0) sign = s;
    }
    return static_cast<double>(crossings) / static_cast<double>(to - from);
}

std::vector<Cue> AllCues() {
    std::vector<Cue> cues;
    for (std::size_t i = 0; i < kCueCount; ++i) cues.push_back(static_cast<Cue>(i));
    return cues;
}

class EveryEffect : public ::testing::TestWithParam<Cue> {};

TEST_P(EveryEffect, HasTheLengthAndPitchDirectionOfItsParameters) {
    const Sound& sound = SoundOf(GetParam());
    const Samples samples = Render(sound);
    if (const auto* score = std::get_if<Score>(&sound)) {
        // The jingles that end the game: a few seconds of a short score.
        ASSERT_GT(StepCount(*score), 0) << "tracks of one length, known notes";
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(StepCount(*score) * score->stepMs * kSampleRate / 1000));
        EXPECT_GT(samples.size(), static_cast<std::size_t>(kSampleRate));
        EXPECT_LT(samples.size(), static_cast<std::size_t>(3 * kSampleRate));
        return;
    }
    const EffectParams* params = &std::get<EffectParams>(sound);

    EXPECT_EQ(static_cast<int>(samples.size()), LengthInSamples(*params));
    EXPECT_LT(samples.size(), static_cast<std::size_t>(kSampleRate)) << "under a second";

    // The pitch at the end as the parameters give it, jump included.
    const bool jumps = params->jumpAtMs > 0 && params->jumpUp != params->jumpDown;
    const double end = params->endHertz * (jumps ? static_cast<double>(params->jumpUp) / params->jumpDown : 1.0);
    ASSERT_NE(end, params->startHertz) << "every effect moves in pitch";
    const std::size_t quarter = samples.size() / 4;
    const double first = CrossingRate(samples, 0, quarter);
    const double last = CrossingRate(samples, samples.size() - quarter, samples.size());
    if (end > params->startHertz) {
        EXPECT_GT(last, first) << "rises";
    } else {
        EXPECT_LT(last, first) << "falls";
    }
}

TEST_P(EveryEffect, RendersTheSameSamplesEachTimeWithinFullScale) {
    const Samples samples = Render(SoundOf(GetParam()));
    EXPECT_EQ(Checksum(samples), Checksum(Render(SoundOf(GetParam()))));
    const auto [low, high] = std::ranges::minmax(samples);
    EXPECT_GE(low, -32767);
    EXPECT_LE(high, 32767);
    EXPECT_GT(high, 3000) << "audible";
}

INSTANTIATE_TEST_SUITE_P(Cues, EveryEffect, ::testing::ValuesIn(AllCues()),
                         [](const auto& run) {
                             std::string name(CueName(run.param));
                             std::ranges::replace(name, '-', '_');
                             return name;
                         });

TEST(Synth, TunesLoopWithoutAClick) {
    for (const Tune tune : {Tune::Outdoor, Tune::Castle}) {
        SCOPED_TRACE(TuneName(tune));
        ASSERT_GT(StepCount(ScoreOf(tune)), 0);
        const Samples samples = RenderScore(ScoreOf(tune));
        // The last notes have faded out by the end and the first starts
        // from silence, so the join is no jump.
        EXPECT_LT(std::abs(samples.back()), 200);
        EXPECT_LT(std::abs(samples.front()), 200);
    }
}

// A sound that sits off zero (an uneven square's offset) wastes headroom and
// shifts the others mixed with it: every one averages to silence, within
// what a short burst of noise or a few low periods leave.
TEST(Synth, NoSoundSitsOffZero) {
    const auto mean = [](const Samples& samples) {
        double sum = 0;
        for (const std::int16_t sample : samples) sum += sample;
        return sum / static_cast<double>(samples.size()) / 32768;
    };
    for (const Cue cue : AllCues()) EXPECT_NEAR(mean(Render(SoundOf(cue))), 0, 0.02) << CueName(cue);
    for (const Tune tune : {Tune::Outdoor, Tune::Castle}) {
        EXPECT_NEAR(mean(RenderScore(ScoreOf(tune))), 0, 0.02) << TuneName(tune);
    }
}

TEST(Synth, ScoresWithUnknownNotesOrUnevenTracksAreRefused) {
    const Score cases[] = {
        {.tracks = {{.notes = "C4 H4"}}},
        {.tracks = {{.notes = "C4 D4"}, {.wave = Wave::Triangle, .notes = "C3"}}},
        {.tracks = {{.wave = Wave::Noise, .notes = "k C4"}}},
        {.tracks = {{.notes = "C8"}}},
    };
    for (const Score& score : cases) EXPECT_EQ(StepCount(score), -1) << score.tracks[0].notes;
    EXPECT_EQ(StepCount({.tracks = {{.notes = "C4 - . F#5"}, {.wave = Wave::Noise, .notes = "k s h ."}}}), 4);
}

TEST(Synth, NotesAreInTune) {
    // A4 for a second: 440 periods, 880 changes of sign.
    const Samples a4 = RenderScore({.stepMs = 1000, .tracks = {{.wave = Wave::Triangle, .notes = "A4"}}});
    EXPECT_NEAR(CrossingRate(a4, 0, a4.size()) * kSampleRate, 880, 2);
}

}  // namespace
}  // namespace hopwick::audio
