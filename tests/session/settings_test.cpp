// The player's settings: their text, what a damaged text gives, and the
// refusals of keys that cannot be had.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/Session.h"
#include "session/Settings.h"

namespace hopwick {
namespace {

// Checks Settings as text and in use. SerialiseSettings and ParseSettings must round-trip.
// ParseSettings keeps the default for any bad line and reports the first problem, with a count of
// the rest. BindKey and BindPadButton refuse keys or buttons already bound, reserved or unknown.
// ApplySettings hands the speed, pause on focus loss, pad buttons and ghost to a Session.
// Changed() builds the non-default Settings used by the round-trip and ApplySettings tests,
// binding keys through BindKey so that a refusal fails the test.
Settings Changed() {
    Settings s;
    std::string refusal;
    EXPECT_TRUE(s.BindKey(Action::Jump, 1, "W", refusal)) << refusal;
    EXPECT_TRUE(s.BindKey(Action::Left, 0, "A", refusal)) << refusal;
    s.ClearSecondKey(Action::Pause);
    s.pad.jump = {PadControl::East};
    s.pad.fire = {PadControl::North};
    s.leftHanded = true;
    s.touchSize = TouchSize::Large;
    s.effectsVolume = 0;
    s.musicVolume = 100;
    s.muted = true;
    s.speed = 50;
    s.pauseOnFocusLoss = false;
    s.liftsFollowWindow = true;
    s.startFullScreen = true;
    s.showTimer = false;
    s.ghost = false;
    return s;
}

TEST(Settings, ReadBackAsWritten) {
    // The default settings and the changed ones must each read back equal, with no problem
    // reported.
    for (const Settings& settings : {Settings{}, Changed()}) {
        std::string problem;
        EXPECT_EQ(ParseSettings(SerialiseSettings(settings), problem), settings) << SerialiseSettings(settings);
        EXPECT_EQ(problem, "");
    }
    std::string problem;
    EXPECT_EQ(ParseSettings("", problem), Settings{}) << "an empty file is all defaults";
    EXPECT_EQ(problem, "");
}

// What is wrong keeps its default; the rest is read; one line says what.
TEST(Settings, WhatIsWrongKeepsItsDefaultAndIsToldInOneLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"speed = 50\n\x01\x02garbage\xff\n", "line 2: not NAME = VALUE"},
        {"speed = 50\nmusic-volume = 101\n", "line 2: '101' is not a value of music-volume"},
        {"speed = 50\nspeed-run = yes\n", "line 2: unknown setting 'speed-run'"},
        {"speed = 50\nspeed = 60\n", "line 2: '60' is not a value of speed"},
        {"speed = 50\nmute = maybe\nleft = Escape\n", "line 2: 'maybe' is not a value of mute (and 1 more)"},
        {"speed = 50\njump = Left\n", "one key for two actions"},
        {"speed = 50\nfire = Nope\n", "line 2: 'Nope' is not a value of fire"},
        {"speed = 50\npad-jump = West\n", "one pad button for two actions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        const Settings read = ParseSettings(c.text, problem);
        EXPECT_EQ(problem, c.problem);
        Settings expected;
        expected.speed = 50;
        EXPECT_EQ(read, expected);
    }
}

TEST(Settings, AKeyIsRefusedWhenTakenReservedOrUnknown) {
    struct Case {
        Action action;
        const char* key;
        const char* refusal;  // empty when taken
    };
    // The second argument of BindKey is the slot (0 for the first key, 1 for the second); an empty
    // refusal means the bind must succeed.
    const Case cases[] = {
        {Action::Jump, "Left", "Left already does left."},
        {Action::Fire, "P", "P already does pause."},
        {Action::Jump, "Escape", "Escape is kept for the window's own use."},
        {Action::Jump, "F11", "F11 is kept for the window's own use."},
        {Action::Jump, "M", "M is kept for the window's own use."},
        {Action::Jump, "G", "G is kept for the window's own use."},
        {Action::Jump, "Alt", "Alt is kept for the window's own use."},
        {Action::Jump, "Oops", "That key cannot be used in the game."},
        {Action::Jump, "W", ""},
        {Action::Left, "Left", ""},  // its own key again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Settings settings;
        std::string refusal;
        // BindKey returns true exactly when it leaves no refusal.
        EXPECT_EQ(settings.BindKey(c.action, 1, c.key, refusal), std::string(c.refusal).empty());
        EXPECT_EQ(refusal, c.refusal);
    }
    Settings settings;
    std::string refusal;
    // West is bound to fire by default, so binding it to pause is refused.
    EXPECT_FALSE(settings.BindPadButton(Action::Pause, PadControl::West, refusal));
    EXPECT_EQ(refusal, "West already does fire.");
    EXPECT_TRUE(settings.BindPadButton(Action::Pause, PadControl::North, refusal));
    EXPECT_EQ(settings.pad.pause, std::vector<PadControl>{PadControl::North});
    // Binding W to slot 0 replaces Up, the first key for Jump.
    ASSERT_TRUE(settings.BindKey(Action::Jump, 0, "W", refusal));
    EXPECT_EQ(settings.ActionFor("W"), Action::Jump);
    EXPECT_EQ(settings.ActionFor("Up"), std::nullopt) << "W took the first key's place";
    // ActionCode maps Jump to 38, the code written as keydown 38 in session recordings.
    EXPECT_EQ(ActionCode(*settings.ActionFor("W")), 38) << "the game still hears its own code";
}

// Every one of the four things the session follows: the speed, the pause on
// losing the keyboard, the pad's buttons and the ghost.
TEST(Settings, TheSessionFollowsThem) {
    Session session;
    // Changed() sets speed 50, ghost off, East as jump and pause on focus loss off.
    ApplySettings(Changed(), session);
    EXPECT_EQ(session.speed(), 50);
    EXPECT_FALSE(session.GhostEnabled());
    session.SetFocus(true);
    session.Advance(0);
    PadState east;
    east.Set(PadControl::East, true);
    session.SetPad(0, east);
    // East is jump in Changed(), so a press gives a YSpeed of −50.
    EXPECT_EQ(session.game().YSpeed, -50) << "East jumps";
    session.SetFocus(false);
    EXPECT_FALSE(session.Paused()) << "pause on focus loss is off";
}

}  // namespace
}  // namespace hopwick
