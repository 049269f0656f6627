#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "audio/Cue.h"
#include "audio/Sounds.h"

namespace hopwick::audio {

// Keeps the sum of the voices within full scale: the gain drops at once to
// whatever a peak needs and comes back over some tens of milliseconds.
class Limiter {
public:
    std::int16_t Next(std::int32_t x);

private:
    std::int32_t gain_ = 65536;  // of 65536
};

// Plays effects over a looping tune at kSampleRate, mono, for an audio
// callback that asks for a number of frames at a time. Not thread-safe:
// with Mix on an audio thread, every other call is made under the lock
// that the audio callback runs under (SdlAudioOutput::WithMixer).
class Mixer {
public:
    explicit Mixer(SoundBank& bank);

    // Starts the effects of one step. The jingle that ends the game plays
    // on through the hold that comes with it; when it is over, so is the
    // music, and the mixer stays silent from then on.
    void Play(const Cues& cues);
    void Play(Cue cue);

    // Silence and no tune, ready for a new game even after the end jingle;
    // volumes and mute stay.
    void Reset();

    // The tune to play: the one playing goes on, another starts from its
    // beginning, nothing stops the music.
    void SetTune(std::optional<Tune> tune);

    // While held (a box, a menu, a pause, a hidden window) nothing sounds
    // but the end jingle, and everything else resumes where it was.
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }
    // Muted, time goes on and nothing is heard.
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }
    void SetEffectsVolume(int percent);  // 0 to 100
    void SetMusicVolume(int percent);

    // The next frames, each in [-1, 1] or, as 16-bit samples, at most
    // full scale.
    void Mix(std::span<float> out);
    void Mix(std::span<std::int16_t> out);

    bool EffectsPlaying() const { return voiceCount_ > 0; }
    // The game's end jingle has played out.
    bool Finished() const { return finished_; }

    static constexpr int kDefaultEffectsVolume = 80;
    static constexpr int kDefaultMusicVolume = 45;
    static constexpr std::size_t kVoices = 8;

private:
    struct Voice {
        const Samples* samples = nullptr;
        std::size_t at = 0;
        bool endsTheGame = false;
    };

    std::int16_t Next();

    SoundBank& bank_;
    std::array<Voice, kVoices> voices_{};
    std::size_t voiceCount_ = 0;
    std::optional<Tune> tune_;
    const Samples* music_ = nullptr;
    std::size_t musicAt_ = 0;
    int effectsGain_ = 0;  // of 256
    int musicGain_ = 0;
    bool held_ = false;
    bool muted_ = false;
    bool finished_ = false;
    Limiter limiter_;
};

}  // namespace hopwick::audio
