#pragma once

// Shared helpers for the level, lives, lava, lift, enemy and boss tests: a
// platform that logs the order of boxes and the end of the program, a fixture
// with a loaded game, and a flat record of the whole state so a test can say
// "these writes and nothing else".

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "GameFixture.h"

namespace hopwick::test {

// Logs boxes and the end in order; a box also records the lives caption that
// was showing while it was open.
class LoggingPlatform : public FakePlatform {
public:
    void ShowMessage(std::string_view title, std::string_view text) override {
        FakePlatform::ShowMessage(title, text);
        std::string entry = "box " + std::string(title) + " | " + std::string(text);
        if (game != nullptr) entry += " | " + game->scene.lblMessage.Caption;
        events.push_back(entry);
    }
    void EndProgram() override {
        FakePlatform::EndProgram();
        events.push_back("end");
    }

    const Game* game = nullptr;
    std::vector<std::string> events;
};

inline constexpr OleColor kRed = 255;
inline constexpr OleColor kOrange = 33023;
inline constexpr OleColor kYellow = 0x0000FFFF;
inline constexpr OleColor kGrey = 0x00808080;
inline constexpr OleColor kCyan = 0x00FFFF00;

enum class Form { Small, Big, Fire };

inline const char* FormName(Form form) {
    switch (form) {
    case Form::Small: return "small";
    case Form::Big: return "big";
    case Form::Fire: return "fire";
    }
    return "?";
}

// Where the player is put against an opponent: 20 twips deep on one side, or
// on a tie of two depths.
enum class Place { Above, Below, Right, Left, AboveRightTie, BelowLeftTie, RightLeftTie };

inline const char* PlaceName(Place place) {
    switch (place) {
    case Place::Above: return "Above";
    case Place::Below: return "Below";
    case Place::Right: return "Right";
    case Place::Left: return "Left";
    case Place::AboveRightTie: return "AboveRightTie";
    case Place::BelowLeftTie: return "BelowLeftTie";
    case Place::RightLeftTie: return "RightLeftTie";
    }
    return "?";
}

// The player's (Left, Top) for a contact with `o`; w and h are the player's size.
inline std::pair<float, float> PlaceAgainst(const SceneObject& o, float w, float h, Place place) {
    constexpr float d = 20;
    switch (place) {
    case Place::Above: return {o.Left, o.Top - h + d};
    case Place::Below: return {o.Left, o.Top + o.Height - d};
    case Place::Right: return {o.Left + o.Width - d, o.Top};
    case Place::Left: return {o.Left - w + d, o.Top};
    case Place::AboveRightTie: return {o.Left + o.Width - d, o.Top - h + d};
    case Place::BelowLeftTie: return {o.Left - w + d, o.Top + o.Height - d};
    case Place::RightLeftTie: return {o.Left + (o.Width - w) / 2, o.Top + (o.Height - h) / 2};
    }
    return {0, 0};
}

// Sets up the levels up to `level` in order, as the game always enters them.
inline void EnterLevel(Game& game, int level) {
    if (level >= 2) game.LoadLevel2();
    if (level >= 3) game.LoadLevel3();
    if (level >= 4) game.LoadLevel4();
}

// A game as the program starts it, Form_Load run, with a logging platform.
class PlayTest : public ::testing::Test {
protected:
    PlayTest() {
        platform.game = &game;
        game.Form_Load();
    }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) game.Timer1_Timer();
    }
    void PlacePlayer(float left, float top) {
        scene.Tovik.Left = left;
        scene.Tovik.Top = top;
    }
    void SetForm(Form form) {
        const bool small = form == Form::Small;
        scene.Tovik.Width = small ? 495 : 615;
        scene.Tovik.Height = small ? 615 : 855;
        scene.Fireball.FillColor = form == Form::Fire ? kOrange : kRed;
    }
    void EnterLevel(int level) { hopwick::test::EnterLevel(game, level); }
    // Out of reach of everything in play.
    static void Park(SceneObject& o, float top) {
        o.Left = 0;
        o.Top = top;
    }
    void ParkOpponents() {
        Park(scene.Wumpet, 20000);
        Park(scene.Zorbin, 22000);
        Park(scene.Boss, 24000);
        Park(scene.BossAttack[0], 26000);
        Park(scene.BossAttack[1], 28000);
        Park(scene.BossAttack[2], 30000);
    }

    LoggingPlatform platform;
    Game game{platform};
    Scene& scene = game.scene;
};

// ---- A flat record of the whole state ----

using StateRecord = std::map<std::string, std::string>;

inline std::string Num(double value) {
    std::ostringstream out;
    out.precision(12);
    out << value;
    return out.str();
}

inline std::string Key(const SceneObject& o) {
    std::string key(o.Name);
    if (o.Index >= 0) key += "(" + std::to_string(o.Index) + ")";
    return key;
}

inline StateRecord Record(const Game& game) {
    StateRecord r;
    for (const SceneObject* o : game.scene.DrawOrder()) {
        const std::string k = Key(*o);
        r[k + ".Left"] = Num(o->Left);
        r[k + ".Top"] = Num(o->Top);
        r[k + ".Width"] = Num(o->Width);
        r[k + ".Height"] = Num(o->Height);
        r[k + ".Visible"] = o->Visible ? "true" : "false";
        r[k + ".FillColor"] = Num(o->FillColor);
        r[k + ".BackColor"] = Num(o->BackColor);
        r[k + ".Caption"] = o->Caption;
        r[k + ".Picture"] = std::string(PictureName(o->Picture));
    }
    r["Form1.Caption"] = game.Form1.Caption;
    r["Form1.BackColor"] = Num(game.Form1.BackColor);
    r["Form1.Width"] = Num(game.Form1.Width);
    r["Form1.ScaleHeight"] = Num(game.Form1.ScaleHeight);
    r["XSpeed"] = Num(game.XSpeed);
    r["YSpeed"] = Num(game.YSpeed);
    r["FireYSpeed"] = Num(game.FireYSpeed);
    r["AttackSpeed"] = Num(game.AttackSpeed);
    r["FireXSpeed"] = Num(game.FireXSpeed);
    r["BossJumpHits"] = Num(game.BossJumpHits);
    r["BossFireHits"] = Num(game.BossFireHits);
    return r;
}

struct Write {
    std::string key;
    std::string value;
};
template <typename T>
    requires std::is_arithmetic_v<T>
inline Write W(std::string key, T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return {std::move(key), value ? "true" : "false"};
    } else {
        return {std::move(key), Num(static_cast<double>(value))};
    }
}
inline Write W(std::string key, const char* value) { return {std::move(key), value}; }
using Writes = std::vector<Write>;

inline Writes& operator+=(Writes& a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Writes operator+(Writes a, const Writes& b) { return a += b; }

// Every field of `after` equals `before`, except the written ones, which hold
// the written values (a later write of a key wins).
inline void ExpectOnlyWrites(const StateRecord& before, const StateRecord& after, const Writes& writes) {
    StateRecord expected = before;
    for (const Write& w : writes) {
        ASSERT_TRUE(expected.count(w.key)) << "no such field " << w.key;
        expected[w.key] = w.value;
    }
    ASSERT_EQ(after.size(), expected.size());
    for (const auto& [key, value] : expected) {
        const std::string& got = after.at(key);
        EXPECT_EQ(got, value) << key << (before.at(key) == value ? " was changed" : " was not written as expected");
    }
}

// Gives every object, the window and the variables values that no set-up
// writes, so that each write and each omission shows. `visible` is the
// visibility given to every object.
inline void Scramble(Game& game, bool visible) {
    int k = 0;
    for (SceneObject* o : game.scene.DrawOrder()) {
        o->Left = 1000 + 37 * k;
        o->Top = -2000 + 53 * k;
        o->Width = 100 + k;
        o->Height = 200 + k;
        o->Visible = visible;
        o->FillColor = 0x10000 + k;
        o->BackColor = 0x20000 + k;
        ++k;
    }
    game.scene.lblScore.Caption = "4321";
    game.Form1.BackColor = 0x00ABCDEF;
    game.Form1.Width = 15000;
    game.XSpeed = 50;
    game.YSpeed = 17;
    game.FireYSpeed = -3;
    game.AttackSpeed = -10;
    game.FireXSpeed = -40;
    game.BossJumpHits = 2;
    game.BossFireHits = 4;
}

}  // namespace hopwick::test
