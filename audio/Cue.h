#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hopwick::audio {

// Each thing a player sees happen that has a sound, in the order the sounds
// of one step are listed.
enum class Cue : std::uint8_t {
    Jump,
    BrickBroken,
    Bump,
    QuestionBlockOpened,
    PowerUpAppears,
    MushroomTaken,
    FireFlowerTaken,
    FireballThrown,
    EnemyStomped,
    EnemyShot,
    PlayerHurt,
    LifeLost,
    NextLevel,
    BossHit,
    BossVolley,
    GameWon,
    GameOver,
};
inline constexpr std::size_t kCueCount = 17;

// The name `hopwick-sim --sounds` prints: "jump", "brick-broken", ...
std::string_view CueName(Cue cue);
std::optional<Cue> CueNamed(std::string_view name);

// The jingles that end the game: they play on through the box that opens
// with them, and after them there is silence.
constexpr bool EndsTheGame(Cue cue) { return cue == Cue::GameWon || cue == Cue::GameOver; }

// The cues of one step, a set listed in the order of Cue.
class Cues {
public:
    void Add(Cue cue) { bits_.set(static_cast<std::size_t>(cue)); }
    void Remove(Cue cue) { bits_.reset(static_cast<std::size_t>(cue)); }
    bool Has(Cue cue) const { return bits_.test(static_cast<std::size_t>(cue)); }
    bool Empty() const { return bits_.none(); }
    Cues Without(const Cues& other) const {
        Cues rest;
        rest.bits_ = bits_ & ~other.bits_;
        return rest;
    }
    bool operator==(const Cues&) const = default;

    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::size_t i = 0; i < kCueCount; ++i) {
            if (bits_.test(i)) visit(static_cast<Cue>(i));
        }
    }

private:
    std::bitset<kCueCount> bits_;
};

}  // namespace hopwick::audio
