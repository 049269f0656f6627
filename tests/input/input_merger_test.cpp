// Keys and pads merged into one stream of key events: who holds a code,
// focus lost and regained, pads changing and unplugged.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/InputMerger.h"

namespace hopwick {

void PrintTo(const KeyEvent& key, std::ostream* out) { *out << (key.down ? "down " : "up ") << key.code; }

namespace {

using enum PadControl;

KeyEvent Down(int code) { return {true, code}; }
KeyEvent Up(int code) { return {false, code}; }

// One thing the player does and what the game must get for it.
struct Step {
    std::function<KeyEvents(InputMerger&)> act;
    KeyEvents expected;
};

std::function<KeyEvents(InputMerger&)> Key(bool down, int code) {
    return [=](InputMerger& input) { return down ? input.KeyDown(code) : input.KeyUp(code); };
}
std::function<KeyEvents(InputMerger&)> Pad(int pad, PadState state) {
    return [=](InputMerger& input) { return input.SetPad(pad, state); };
}
std::function<KeyEvents(InputMerger&)> LoseFocus() {
    return [](InputMerger& input) { return input.LoseFocus(); };
}
std::function<KeyEvents(InputMerger&)> RegainFocus() {
    return [](InputMerger& input) {
        input.RegainFocus();
        return KeyEvents{};
    };
}

struct Story {
    const char* name;
    std::vector<Step> steps;
};

class Merging : public ::testing::TestWithParam<Story> {};

TEST_P(Merging, EachStepGivesExactlyItsEvents) {
    InputMerger input;
    input.RegainFocus();
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].act(input), steps[i].expected) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Holders, Merging,
    ::testing::Values(
        Story{"KeyboardAlone",
              {{Key(true, 39), {Down(39)}},
               {Key(true, 39), {Down(39)}},  // an automatic repeat
               {Key(false, 39), {Up(39)}},
               {Key(false, 39), {}},  // no longer held
               {Key(false, 37), {}}}},  // never pressed here
        Story{"KeyAndPadOnOneCode",
              {{Key(true, 39), {Down(39)}},
               {Pad(0, {DpadRight}), {Down(39)}},
               {Key(false, 39), {}},
               {Pad(0, {}), {Up(39)}}}},
        Story{"TwoPadsOnOneCode",
              {{Pad(0, {South}), {Down(38)}},
               {Pad(5, {South}), {Down(38)}},
               {Pad(0, {}), {}},
               {Pad(5, {}), {Up(38)}}}},
        Story{"BothFireButtons",
              {{Pad(0, {West}), {Down(32)}},
               {Pad(0, {West, East}), {Down(32)}},
               {Pad(0, {East}), {}},
               {Pad(0, {}), {Up(32)}}}},
        Story{"DpadAndStickOnOneCode",
              {{Pad(0, {DpadLeft}), {Down(37)}},
               {Pad(0, {DpadLeft, StickLeft}), {Down(37)}},
               {Pad(0, {StickLeft}), {}},
               {Pad(0, {}), {Up(37)}}}},
        Story{"SeveralControlsAtOnce",
              {{Pad(0, {DpadRight, South, East}), {Down(39), Down(38), Down(32)}},
               {Pad(0, {}), {Up(39), Up(38), Up(32)}}}},
        // Released first, so the new direction is the one that stays.
        Story{"StickSwungAcrossInOneStep",
              {{Pad(0, {StickLeft}), {Down(37)}},
               {Pad(0, {StickRight}), {Up(37), Down(39)}},
               {Pad(0, {DpadLeft, StickLeft}), {Up(39), Down(37), Down(37)}}}},
        // The game's own rule stays: letting go of one arrow stops the run
        // even while the other is held.
        Story{"OppositeArrowsStayTheGamesBusiness",
              {{Key(true, 39), {Down(39)}}, {Pad(0, {DpadLeft}), {Down(37)}}, {Key(false, 39), {Up(39)}}}},
        Story{"UnpluggedWhileHolding",
              {{Key(true, 32), {Down(32)}},
               {Pad(3, {DpadRight, West}), {Down(39), Down(32)}},
               {Pad(3, {}), {Up(39)}},  // the space bar still holds 32
               {Pad(3, {}), {}}}},
        Story{"FocusLostLetsGoOfEachCodeOnceInTheOrderPressed",
              {{Pad(0, {DpadRight}), {Down(39)}},
               {Key(true, 32), {Down(32)}},
               {Key(true, 39), {Down(39)}},
               {Pad(1, {South}), {Down(38)}},
               {LoseFocus(), {Up(39), Up(32), Up(38)}},
               {LoseFocus(), {}}}},
        Story{"NothingCountsWithoutTheFocus",
              {{LoseFocus(), {}},
               {Key(true, 39), {}},
               {Pad(0, {South}), {}},
               {Key(false, 39), {}},
               {Pad(0, {}), {}}}},
        // Held across the loss, or pressed while away: nothing until pressed
        // again, not even a key-up.
        Story{"WhatIsStillHeldWhenTheFocusReturnsWaitsForAFreshPress",
              {{Pad(0, {DpadRight}), {Down(39)}},
               {Key(true, 37), {Down(37)}},
               {LoseFocus(), {Up(39), Up(37)}},
               {Pad(0, {DpadRight, South}), {}},
               {RegainFocus(), {}},
               {Key(true, 39), {Down(39)}},
               {Pad(0, {DpadRight}), {}},
               {Pad(0, {}), {}},
               {Key(false, 37), {}},
               {Pad(0, {DpadRight}), {Down(39)}},
               {Key(false, 39), {}},
               {Pad(0, {}), {Up(39)}}}},
        // The keyboard's automatic repeats are fresh presses, so a key held
        // across the loss holds again with its next repeat.
        Story{"AKeyRepeatAfterTheFocusReturnsHoldsAgain",
              {{Key(true, 39), {Down(39)}},
               {LoseFocus(), {Up(39)}},
               {RegainFocus(), {}},
               {Key(true, 39), {Down(39)}},
               {Key(false, 39), {Up(39)}}}}),
    [](const auto& story) { return std::string(story.param.name); });

TEST(MergingFocus, StartsWithoutTheFocus) {
    InputMerger input;
    EXPECT_FALSE(input.focused());
    EXPECT_EQ(input.KeyDown(39), KeyEvents{});
    input.RegainFocus();
    EXPECT_TRUE(input.focused());
    EXPECT_EQ(input.KeyDown(39), KeyEvents{Down(39)});
    EXPECT_EQ(input.LoseFocus(), KeyEvents{Up(39)});
    EXPECT_FALSE(input.focused());
}

}  // namespace
}  // namespace hopwick
