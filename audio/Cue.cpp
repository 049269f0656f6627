/*
 * Maps each Cue to its printed name and back through one table indexed by the enum's value. The
 * table must list kCueCount names in Cue's order.
 */
#include "audio/Cue.h"

namespace hopwick::audio {

namespace {

constexpr std::array<std::string_view, kCueCount> kNames = {
    "jump",          "brick-broken",  "bump",       "question-block", "power-up-appears", "grow",
    "fire-flower",   "fireball",      "stomp",      "enemy-shot",     "hurt",             "life-lost",
    "next-level",    "boss-hit",      "boss-volley", "game-won",      "game-over",
};

}  // namespace

// Indexes without a range check, so cue must be one of the enumerators.
std::string_view CueName(Cue cue) { return kNames[static_cast<std::size_t>(cue)]; }

// Linear search; an unknown name gives nullopt.
std::optional<Cue> CueNamed(std::string_view name) {
    for (std::size_t i = 0; i < kCueCount; ++i) {
        if (kNames[i] == name) return static_cast<Cue>(i);
    }
    return std::nullopt;
}

}  // namespace hopwick::audio
