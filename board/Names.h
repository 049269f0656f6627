#pragma once

#include <optional>
#include <string>
#include <string_view>

// Players' names: what a name may be, and when two names are one.
namespace hopwick::board {

inline constexpr int kMaxNameLength = 24;

struct Name {
    std::string shown;  // in NFC, as the player wrote it
    std::string key;    // under full case folding: one key, one owner
};

// The name in NFC when it is 1 to 24 code points of letters, combining
// marks, digits, '-', '_', '.' and single spaces inside; else nullopt and
// why in `problem`.
std::optional<Name> CheckName(std::string_view utf8, std::string& problem);

}  // namespace hopwick::board
