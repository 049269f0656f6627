#include "audio/Sounds.h"

namespace hopwick::audio {

namespace {

using enum Wave;

// Each effect in a register of its own, so that two in one tick stay
// apart; squares are filtered so that none of them is shrill.
const std::array<Sound, kCueCount> kSounds = {{
    // Jump: a quick rise.
    EffectParams{.wave = Square, .sustainMs = 40, .decayMs = 130, .startHertz = 300, .endHertz = 640,
                 .lowPassHertz = 4000, .volumePercent = 45},
    // Brick broken: a crunch of noise falling away.
    EffectParams{.wave = Noise, .sustainMs = 20, .decayMs = 240, .startHertz = 7000, .endHertz = 1200,
                 .lowPassHertz = 4000, .volumePercent = 80},
    // Bump: a dull knock.
    EffectParams{.wave = Triangle, .sustainMs = 15, .decayMs = 90, .startHertz = 190, .endHertz = 90,
                 .volumePercent = 90},
    // Question block: two bright notes, the second a fourth up.
    EffectParams{.wave = Square, .sustainMs = 70, .decayMs = 260, .startHertz = 988, .endHertz = 988,
                 .jumpAtMs = 70, .jumpUp = 4, .jumpDown = 3, .lowPassHertz = 3000, .volumePercent = 40},
    // Power-up appears: a warbling rise as it sprouts.
    EffectParams{.wave = Square, .attackMs = 10, .sustainMs = 300, .decayMs = 120, .startHertz = 200,
                 .endHertz = 800, .vibratoPerMille = 60, .vibratoHertz = 14, .lowPassHertz = 3000,
                 .volumePercent = 40},
    // Mushroom taken: up, and a fifth higher again.
    EffectParams{.wave = Square, .sustainMs = 260, .decayMs = 200, .startHertz = 262, .endHertz = 523,
                 .jumpAtMs = 230, .jumpUp = 3, .jumpDown = 2, .lowPassHertz = 3500, .volumePercent = 45},
    // Fire flower taken: a shimmering climb.
    EffectParams{.wave = Square, .dutyPercent = 25, .sustainMs = 320, .decayMs = 180, .startHertz = 440,
                 .endHertz = 1320, .vibratoPerMille = 40, .vibratoHertz = 24, .lowPassHertz = 3500,
                 .volumePercent = 40},
    // Fireball thrown: a short falling "pew".
    EffectParams{.wave = Square, .dutyPercent = 25, .sustainMs = 20, .decayMs = 90, .startHertz = 900,
                 .endHertz = 320, .lowPassHertz = 4000, .volumePercent = 35},
    // Enemy stomped: a soft squash downwards.
    EffectParams{.wave = Triangle, .sustainMs = 30, .decayMs = 110, .startHertz = 520, .endHertz = 130,
                 .volumePercent = 90},
    // Enemy shot: a buzzing drop.
    EffectParams{.wave = Saw, .sustainMs = 40, .decayMs = 170, .startHertz = 620, .endHertz = 110,
                 .lowPassHertz = 2500, .volumePercent = 60},
    // Player hurt: a wobble downwards.
    EffectParams{.wave = Square, .sustainMs = 200, .decayMs = 200, .startHertz = 460, .endHertz = 200,
                 .vibratoPerMille = 90, .vibratoHertz = 28, .lowPassHertz = 2500, .volumePercent = 45},
    // Life lost: a long slow fall.
    EffectParams{.wave = Triangle, .attackMs = 5, .sustainMs = 500, .decayMs = 350, .startHertz = 494,
                 .endHertz = 110, .vibratoPerMille = 30, .vibratoHertz = 6, .volumePercent = 90},
    // Next level: a chime that leaps an octave.
    EffectParams{.wave = Triangle, .sustainMs = 300, .decayMs = 350, .startHertz = 392, .endHertz = 392,
                 .jumpAtMs = 150, .jumpUp = 2, .jumpDown = 1, .vibratoPerMille = 8, .vibratoHertz = 5,
                 .volumePercent = 90},
    // Boss hit: a low growl.
    EffectParams{.wave = Square, .sustainMs = 100, .decayMs = 200, .startHertz = 160, .endHertz = 60,
                 .vibratoPerMille = 150, .vibratoHertz = 35, .lowPassHertz = 1500, .volumePercent = 70},
    // Boss volley: a soft whoosh upwards; it comes back often, so it stays quiet.
    EffectParams{.wave = Noise, .attackMs = 60, .sustainMs = 60, .decayMs = 180, .startHertz = 1500,
                 .endHertz = 5000, .lowPassHertz = 2500, .volumePercent = 35},
    // Game won: a fanfare in C.
    Score{.stepMs = 110,
          .tracks = {{.wave = Square, .volumePercent = 35, .notes = "G4 C5 E5 G5 - E5 G5 - - - C6 - - - - - ."},
                     {.wave = Triangle, .volumePercent = 60, .notes = "C3 - - - - - G2 - - - C3 - - - - - ."}}},
    // Game over: a slow fall in A minor.
    Score{.stepMs = 170,
          .tracks = {{.wave = Square, .volumePercent = 35, .notes = "C5 - B4 - A4 - G#4 - - - A4 - - - - ."},
                     {.wave = Triangle, .volumePercent = 60, .notes = "A2 - - - E2 - - - E2 - - - A1 - - ."}}},
}};

// Eight bars of eighth notes each, looping back to the start.
const Score kOutdoor{
    .stepMs = 200,
    .tracks = {
        {.wave = Square,
         .volumePercent = 28,
         .notes = "C5 E5 G5 E5 C6 - G5 -  A4 C5 E5 C5 A5 - E5 -  F4 A4 C5 A4 F5 - C5 -  G4 B4 D5 G5 F5 - D5 - "
                  "E5 - G5 - C6 - B5 A5  C6 - A5 - E5 - . .  F5 E5 D5 C5 A4 - C5 D5  B4 - D5 - G5 - . ."},
        {.wave = Triangle,
         .volumePercent = 45,
         .notes = "C3 - C3 - G2 - C3 -  A2 - A2 - E2 - A2 -  F2 - F2 - C3 - F2 -  G2 - G2 - D3 - G2 - "
                  "C3 - C3 - G2 - C3 -  A2 - A2 - E2 - A2 -  F2 - F2 - C3 - F2 -  G2 - G2 - D3 - B2 -"},
        {.wave = Noise,
         .volumePercent = 27,
         .notes = "k h s h k h s h  k h s h k h s h  k h s h k h s h  k h s h k h s h "
                  "k h s h k h s h  k h s h k h s h  k h s h k h s h  k h s h k k s s"},
    }};

const Score kCastle{
    .stepMs = 240,
    .tracks = {
        {.wave = Square,
         .dutyPercent = 25,
         .volumePercent = 25,
         .notes = "A4 - . C5 E5 - . D5  C5 - B4 - A4 - . .  D5 - . F5 A5 - . G5  G#5 - E5 - B4 - . . "
                  "C5 - . A4 F5 - E5 D5  D5 - . F4 A4 - . .  E5 - D5 - C5 - B4 -  G#4 - - - E4 - . ."},
        {.wave = Triangle,
         .volumePercent = 50,
         .notes = "A2 . A2 . A2 . E2 .  A2 . A2 . G2 . E2 .  D2 . D2 . F2 . A2 .  E2 . E2 . G#2 . B2 . "
                  "F2 . F2 . A2 . C3 .  D2 . D2 . F2 . A2 .  E2 . E2 . E2 . D2 .  E2 . E2 . B1 . G#1 ."},
        {.wave = Noise,
         .volumePercent = 25,
         .notes = "k . . h s . . h  k . . h s . . h  k . . h s . . h  k . . h s . h h "
                  "k . . h s . . h  k . . h s . . h  k . . h s . . h  k . k . s . s s"},
    }};

}  // namespace

const Sound& SoundOf(Cue cue) { return kSounds[static_cast<std::size_t>(cue)]; }

Samples Render(const Sound& sound) {
    if (const auto* params = std::get_if<EffectParams>(&sound)) return RenderEffect(*params);
    return RenderScore(std::get<Score>(sound));
}

const Score& ScoreOf(Tune tune) { return tune == Tune::Outdoor ? kOutdoor : kCastle; }

std::optional<Tune> TuneForLevel(int level) {
    if (level == 1 || level == 2) return Tune::Outdoor;
    if (level == 3 || level == 4) return Tune::Castle;
    return std::nullopt;
}

std::string_view TuneName(Tune tune) { return tune == Tune::Outdoor ? "outdoor" : "castle"; }

void SoundBank::Fill(Slot& slot, Samples samples) {
    slot.samples = std::move(samples);
    slot.ready.store(true, std::memory_order_release);
}

void SoundBank::RenderAll() {
    std::call_once(rendered_, [this] {
        // The short effects first: they are wanted soonest.
        for (std::size_t i = 0; i < kCueCount; ++i) Fill(effects_[i], Render(SoundOf(static_cast<Cue>(i))));
        for (std::size_t i = 0; i < kTuneCount; ++i) Fill(tunes_[i], RenderScore(ScoreOf(static_cast<Tune>(i))));
    });
}

}  // namespace hopwick::audio
