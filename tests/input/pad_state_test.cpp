// What a pad's controls mean: their key codes, the stick's dead zone, and
// the browser's "standard" layout.
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "input/PadState.h"

namespace hopwick {
namespace {

using enum PadControl;

// Both left controls share one code and both right ones another. South has its own code, West and
// East share one, and North and Start give 0.
TEST(PadControls, RunJumpAndFireWithTheGamesKeyCodes) {
    const std::pair<PadControl, int> cases[] = {{DpadLeft, 37}, {DpadRight, 39}, {StickLeft, 37}, {StickRight, 39},
                                                {South, 38},    {West, 32},      {East, 32},      {North, 0},
                                                {Start, 0}};
    // Keeps the table covering every control.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kPadControlCount));
    for (const auto& [control, code] : cases) EXPECT_EQ(PadControlCode(control), code) << static_cast<int>(control);
}

// The bound is strict: exactly ±1/3 gives nothing, and so does NaN.
TEST(PadControls, TheStickRunsOnlyBeyondAThirdOfItsTravel) {
    const std::pair<double, PadState> cases[] = {
        {-1.0, {StickLeft}}, {-0.34, {StickLeft}}, {-1.0 / 3.0, {}}, {-0.2, {}}, {0.0, {}},
        {0.2, {}},           {1.0 / 3.0, {}},      {0.34, {StickRight}},         {1.0, {StickRight}},
        {std::numeric_limits<double>::quiet_NaN(), {}}};
    for (const auto& [x, expected] : cases) {
        // Starting from StickRight checks that SetStick clears the old direction rather than
        // adding to it.
        PadState state{StickRight};
        state.SetStick(x);
        EXPECT_TRUE(state == expected) << "x " << x;
    }
}

struct StandardCase {
    std::uint32_t buttons;
    double x;
    PadState expected;
};

// Button bits: 0 South, 1 East, 2 West, 3 North, 9 Start, 14 left, 15 right.
TEST(StandardLayout, FaceButtonsDpadAndLeftStick) {
    // The masked case sets bits 4 to 8, 10 to 12 and 16. With every bit set and x at -1, all
    // controls except StickRight are held.
    const StandardCase cases[] = {
        {1u << 0, 0, {South}},
        {1u << 1, 0, {East}},
        {1u << 2, 0, {West}},
        {1u << 14, 0, {DpadLeft}},
        {1u << 15, 0, {DpadRight}},
        {0, -0.9, {StickLeft}},
        {0, 0.9, {StickRight}},
        {0, 0.3, {}},
        {1u << 3, 0, {North}},
        {1u << 9, 0, {Start}},
        // Shoulders, triggers, select, sticks' presses, up, down, the centre
        // button: nothing.
        {0b0001'1101'1111'0000u | 1u << 16, 0, {}},
        {0xFFFF'FFFFu, -1, {DpadLeft, DpadRight, StickLeft, South, West, East, North, Start}},
    };
    for (const StandardCase& c : cases) {
        EXPECT_TRUE(StandardPad(c.buttons, c.x) == c.expected) << "buttons " << c.buttons << " x " << c.x;
    }
}

}  // namespace
}  // namespace hopwick
