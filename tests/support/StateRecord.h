#pragma once

// The whole state of a game as a flat record, target name to value text, so
// that a test can say "these writes and nothing else" or compare two games.

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/Game.h"

namespace hopwick::test {

using StateRecord = std::map<std::string, std::string>;

// Every attribute of every object by its qualified name ("shpBlock(3).Top"),
// the window's attributes, the seven variables and whether the game ended.
StateRecord Record(const Game& game);

// Copies the whole state of one game into another, which keeps its platform.
void CopyState(const Game& from, Game& to);

// Gives every object, the window and the variables values that no set-up
// writes, so that each write and each omission shows. `visible` is the
// visibility given to every object.
void Scramble(Game& game, bool visible);

// A value as Record writes it.
std::string RecordText(double value);

struct Write {
    std::string key;
    std::string value;
};
using Writes = std::vector<Write>;

template <typename T>
    requires std::is_arithmetic_v<T>
Write W(std::string key, T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return {std::move(key), value ? "true" : "false"};
    } else {
        return {std::move(key), RecordText(static_cast<double>(value))};
    }
}
inline Write W(std::string key, const char* value) { return {std::move(key), value}; }

inline Writes& operator+=(Writes& a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Writes operator+(Writes a, const Writes& b) { return a += b; }

}  // namespace hopwick::test
