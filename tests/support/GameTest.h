#pragma once

// The fixture and the checks the GoogleTest tests share.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>

#include "support/Games.h"
#include "support/RecordingPlatform.h"
#include "support/StateRecord.h"

namespace hopwick {

inline void PrintTo(PlayerForm form, std::ostream* os) { *os << test::FormName(form); }

namespace test {

inline void PrintTo(Place place, std::ostream* os) { *os << PlaceName(place); }

// Colours as the tests expect them, written out rather than taken from the
// game's palette, so that a wrong palette entry fails a test.
inline constexpr OleColor kRed = 255;       // the fireball
inline constexpr OleColor kOrange = 33023;  // the fireball with fire power
inline constexpr OleColor kYellow = 0x0000FFFF;
inline constexpr OleColor kUsedYellow = 0x0000C0C0;
inline constexpr OleColor kGrey = 0x00808080;

// A game as the program starts it, Start run, on a recording platform:
// `game` and `platform`. They are inherited rather than held by reference,
// as GCC 12's sanitizer misreads a call through a pointer to a member
// function on a reference member.
class GameTest : public ::testing::Test, protected RecordedGame {
protected:
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) game.Tick();
    }
    void EnterLevel(int level) { test::EnterLevel(game, level); }
    // Puts the player at (left, top) in its current size.
    void PlacePlayer(float left, float top) {
        scene.Tovik.Left = left;
        scene.Tovik.Top = top;
    }
    // Puts the enemies, the boss and its volley out of reach of everything in play.
    void ParkOpponents() {
        float top = 20000;
        for (SceneObject* o : {&scene.Wumpet, &scene.Zorbin, &scene.Boss, &scene.bossVolley[0], &scene.bossVolley[1],
                               &scene.bossVolley[2]}) {
            o->Left = 0;
            o->Top = top;
            top += 2000;
        }
    }

    Scene& scene = game.scene;
};

// Runs a table of cases twice, on a game scrambled with every object shown
// and with every object hidden, so that each write and each omission shows.
template <typename Case>
class ScrambledTest : public GameTest, public ::testing::WithParamInterface<std::tuple<Case, bool>> {
protected:
    // Scrambles the game for this run and returns its case.
    const Case& ScrambledCase() {
        Scramble(game, std::get<1>(this->GetParam()));
        return std::get<0>(this->GetParam());
    }
};

template <typename Case, std::size_t N>
auto ScrambledRuns(const Case (&cases)[N]) {
    return ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool());
}

// A run's name: its case's name, then _FromShown or _FromHidden.
inline constexpr auto kScrambledRunName = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_FromShown" : "_FromHidden");
};

// Every field of `after` equals `before`, except the written ones, which hold
// the written values (a later write of a key wins).
inline void ExpectOnlyWrites(const StateRecord& before, const StateRecord& after, const Writes& writes) {
    StateRecord expected = before;
    for (const Write& w : writes) {
        ASSERT_TRUE(expected.contains(w.key)) << "no such field " << w.key;
        expected[w.key] = w.value;
    }
    ASSERT_EQ(after.size(), expected.size());
    for (const auto& [key, value] : expected) {
        const std::string& got = after.at(key);
        EXPECT_EQ(got, value) << key << (before.at(key) == value ? " was changed" : " was not written as expected");
    }
}

}  // namespace test
}  // namespace hopwick
