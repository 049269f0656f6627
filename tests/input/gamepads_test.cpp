// SDL's pads as the game reads them: virtual pads, with and without a
// controller mapping, pressed, released, plugged in and unplugged.
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VirtualPad.h"
#include "input/sdl/Gamepads.h"

namespace hopwick {

// gtest finds this by argument lookup and uses it in failure messages. kNames is indexed by each
// control's integer value, so its order must follow PadControl and cover all kPadControlCount
// controls; a state holding South and Start prints as "{ South Start }".
void PrintTo(const PadState& state, std::ostream* out) {
    static constexpr const char* kNames[] = {"DpadLeft", "DpadRight", "StickLeft", "StickRight", "South",
                                             "West",     "East",      "North",     "Start"};
    *out << "{";
    for (int i = 0; i < kPadControlCount; ++i) {
        if (state.Holds(static_cast<PadControl>(i))) *out << " " << kNames[i];
    }
    *out << " }";
}

namespace {

using enum PadControl;
using test::VirtualPad;

// One report from Gamepads::Drain: the pad's id and its whole state after the change, not just
// what changed. The defaulted == lets EXPECT_EQ compare whole vectors of these.
struct Change {
    int pad;
    PadState state;
    bool operator==(const Change&) const = default;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << "pad " << change.pad << " ";
    PrintTo(change.state, out);
}

// Collects every report in the order Drain gives it, so a test checks both the count and the
// sequence. An empty vector means Drain reported nothing.
std::vector<Change> Drain(Gamepads& pads) {
    std::vector<Change> changes;
    pads.Drain([&](int pad, PadState state) { changes.push_back({pad, state}); });
    return changes;
}

// Something a test holds with `hold(true)` and lets go with `hold(false)`,
// and what the pad holds meanwhile.
struct HoldCase {
    // Used as the SCOPED_TRACE label, so a failure names the case.
    std::string name;
    // true presses the control; false must return it to rest, or the next case would start with it
    // still held.
    std::function<void(bool)> hold;
    // An empty state means the game ignores this control.
    PadState held;
};

class GamepadsTest : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, so no pad is plugged in when SDL's pads could
    // not start.
    void SetUp() override { ASSERT_TRUE(pads.available()); }

    // Plugs `pad` in and lets the game find it.
    void Connect(const VirtualPad& pad) {
        // The drain reads SDL's queue, and that is where the game finds the new pad. A pad at rest
        // becomes connected without reporting any change.
        EXPECT_EQ(Drain(pads), std::vector<Change>{});
        ASSERT_TRUE(pads.anyConnected()) << pad.id();
    }

    // Each case comes and goes as one change each way, or not at all.
    void ExpectEach(const VirtualPad& pad, const std::vector<HoldCase>& cases) {
        // For an ignored control both drains must be empty. Otherwise the press gives exactly one
        // change to `held` and the release one change back to nothing; for A that is {South} then
        // {}.
        for (const HoldCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Builds the expected reports for one drain: none when the case is ignored, else one
            // report for this pad.
            const auto changes = [&](PadState state) {
                return c.held.Empty() ? std::vector<Change>{} : std::vector<Change>{{pad.id(), state}};
            };
            c.hold(true);
            EXPECT_EQ(Drain(pads), changes(c.held));
            c.hold(false);
            EXPECT_EQ(Drain(pads), changes({}));
        }
    }

    Gamepads pads;
};

// SDL's A, X, B and Y give South, West, East and North. Up, down, back, the left shoulder and the
// left stick's press give nothing.
TEST_F(GamepadsTest, AControllersDpadAndFaceButtonsByPosition) {
    VirtualPad pad(VirtualPad::Kind::Controller);
    Connect(pad);
    // Each case is named after SDL's own string for the button. Set looks up where the mapping
    // puts that button.
    const auto button = [&pad](SDL_GameControllerButton b, PadState held) {
        return HoldCase{SDL_GameControllerGetStringForButton(b), [&pad, b](bool on) { pad.Set(b, on); }, held};
    };
    ExpectEach(pad, {
                        button(SDL_CONTROLLER_BUTTON_A, {South}),
                        button(SDL_CONTROLLER_BUTTON_X, {West}),
                        button(SDL_CONTROLLER_BUTTON_B, {East}),
                        button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, {DpadLeft}),
                        button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {DpadRight}),
                        button(SDL_CONTROLLER_BUTTON_Y, {North}),
                        button(SDL_CONTROLLER_BUTTON_DPAD_UP, {}),
                        button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}),
                        button(SDL_CONTROLLER_BUTTON_START, {Start}),
                        button(SDL_CONTROLLER_BUTTON_BACK, {}),
                        button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}),
                        button(SDL_CONTROLLER_BUTTON_LEFTSTICK, {}),
                    });
}

// 11000 and 10900 lie on either side of 32767/3 ≈ 10922, so only the first runs. The left stick's
// up-down axis, the right stick and the left trigger give nothing, even at full travel.
TEST_F(GamepadsTest, OnlyTheLeftStickRunsAndOnlyBeyondAThirdOfItsTravel) {
    VirtualPad pad(VirtualPad::Kind::Controller);
    Connect(pad);
    const auto axis = [&pad](SDL_GameControllerAxis a, Sint16 value, PadState held) {
        return HoldCase{std::string(SDL_GameControllerGetStringForAxis(a)) + " " + std::to_string(value),
                        [&pad, a, value](bool on) { pad.Set(a, on ? value : Sint16{0}); }, held};
    };
    ExpectEach(pad, {
                        axis(SDL_CONTROLLER_AXIS_LEFTX, -32768, {StickLeft}),
                        axis(SDL_CONTROLLER_AXIS_LEFTX, -11000, {StickLeft}),
                        axis(SDL_CONTROLLER_AXIS_LEFTX, -10900, {}),
                        axis(SDL_CONTROLLER_AXIS_LEFTX, 10900, {}),
                        axis(SDL_CONTROLLER_AXIS_LEFTX, 11000, {StickRight}),
                        axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, {StickRight}),
                        axis(SDL_CONTROLLER_AXIS_LEFTY, -32768, {}),
                        axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}),
                        axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}),
                        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}),
                    });
}

// With no mapping, buttons 0 to 3 give South, West, East and North. On the first hat, left and
// right steer, and up-left counts as left; up steers nothing. The second hat gives nothing, axis 0
// steers and axis 1 does nothing.
TEST_F(GamepadsTest, APadWithoutAMappingPlaysWithTheDefault) {
    VirtualPad pad(VirtualPad::Kind::Joystick);
    Connect(pad);
    const auto hat = [&pad](int index, Uint8 value) {
        // Letting go centres the hat.
        return [&pad, index, value](bool on) { pad.Hat(index, on ? value : Uint8{SDL_HAT_CENTERED}); };
    };
    const auto axis = [&pad](int index, Sint16 value) {
        return [&pad, index, value](bool on) { pad.Axis(index, on ? value : Sint16{0}); };
    };
    ExpectEach(pad, {
                        {"button 0", [&](bool on) { pad.Button(0, on); }, {South}},
                        {"button 1", [&](bool on) { pad.Button(1, on); }, {West}},
                        {"button 2", [&](bool on) { pad.Button(2, on); }, {East}},
                        {"button 3", [&](bool on) { pad.Button(3, on); }, {North}},
                        {"hat left", hat(0, SDL_HAT_LEFT), {DpadLeft}},
                        {"hat right", hat(0, SDL_HAT_RIGHT), {DpadRight}},
                        {"hat up-left", hat(0, SDL_HAT_LEFTUP), {DpadLeft}},
                        {"hat up", hat(0, SDL_HAT_UP), {}},
                        {"second hat", hat(1, SDL_HAT_LEFT), {}},
                        {"axis 0 left", axis(0, -20000), {StickLeft}},
                        {"axis 0 right", axis(0, 20000), {StickRight}},
                        {"axis 1", axis(1, 32767), {}},
                    });
}

TEST_F(GamepadsTest, ATapBetweenTwoReadsGivesBothHalves) {
    VirtualPad pad(VirtualPad::Kind::Controller);
    Connect(pad);
    pad.Set(SDL_CONTROLLER_BUTTON_A, true);
    // The update queues the press before the release, so both wait for one drain. The game must
    // report both halves, not the net state, which is nothing.
    SDL_JoystickUpdate();  // the press is seen, then let go before the game reads
    pad.Set(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{pad.id(), {South}}, {pad.id(), {}}}));
}

// Connect is not used: each pad is plugged in while Gamepads already runs, and a pad held as it
// arrives gives one change straight to its held state.
TEST_F(GamepadsTest, PadsComeAndGoWhileTheGameRuns) {
    VirtualPad first(VirtualPad::Kind::Controller, "first pad");
    first.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // held as it is plugged in
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{first.id(), {DpadRight}}}));
    VirtualPad second(VirtualPad::Kind::Joystick, "second pad");
    second.Button(0, true);
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{second.id(), {South}}}));
    // Distinct ids are what let each change be told apart by pad.
    EXPECT_NE(first.id(), second.id());

    // Unplugged while held: it holds nothing any more.
    first.Unplug();
    // Unplugging while held gives one change to an empty state for that pad only; the other pad
    // keeps the game connected.
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{first.id(), {}}}));
    EXPECT_TRUE(pads.anyConnected());
    // Released before unplugging, so this drain gives exactly one empty state and the removal adds
    // nothing more.
    second.Button(0, false);
    second.Unplug();
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{second.id(), {}}}));
    EXPECT_FALSE(pads.anyConnected());

    // A pad arriving after all have gone is found again with its held button.
    VirtualPad third(VirtualPad::Kind::Controller, "third pad");
    third.Set(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{third.id(), {East}}}));
}

// A player's own mapping through SDL's standard variable turns a pad
// without one into a controller.
TEST(GamepadsConfig, SdlGameControllerConfigMapsAnUnusualPad) {
    // The GUID comes from a probe pad built before Gamepads exists. The test relies on a second
    // pad with the same description getting the same GUID.
    std::string guid;
    {
        VirtualPad probe(VirtualPad::Kind::Joystick, "odd pad");
        guid = probe.guid();
    }
    ASSERT_FALSE(guid.empty());
    // The mapping makes joystick button 3 SDL's A, button 2 its X and axis 1 its left-right stick.
    const std::string mapping = guid + ",odd pad,a:b3,x:b2,leftx:a1,";
    // Set only around building Gamepads and the pad, then unset. The mapping must therefore be
    // taken up by the time both exist.
    ASSERT_EQ(setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1), 0);
    Gamepads pads;
    VirtualPad pad(VirtualPad::Kind::Joystick, "odd pad");
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    EXPECT_EQ(Drain(pads), std::vector<Change>{});
    pad.Button(3, true);
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{pad.id(), {South}}}));
    pad.Axis(1, 32767);
    // Axis 1 at full travel adds StickRight; the report carries South as well, since each report
    // is the whole state.
    EXPECT_EQ(Drain(pads), (std::vector<Change>{{pad.id(), {StickRight, South}}}));
    pad.Button(0, true);  // the default's south button, not this pad's
    EXPECT_EQ(Drain(pads), std::vector<Change>{});
}

// SDL must leave SIGINT and SIGTERM alone, even when told otherwise, or the
// game would no longer end on them.
TEST(GamepadsSignals, SigintAndSigtermKeepTheirDefaultAction) {
    // "0" asks SDL to install its signal handlers. Gamepads must still leave both signals at their
    // default action.
    ASSERT_EQ(setenv("SDL_NO_SIGNAL_HANDLERS", "0", 1), 0);
    Gamepads pads;
    unsetenv("SDL_NO_SIGNAL_HANDLERS");
    ASSERT_TRUE(pads.available());
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

}  // namespace
}  // namespace hopwick
