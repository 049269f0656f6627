#pragma once

#include <cstdint>
#include <initializer_list>

namespace hopwick {

// The controls of a pad that play, whatever the pad: the D-pad (or a plain
// joystick's first hat), the left stick (or its first axis), and the south,
// west and east face buttons (or buttons 0, 1 and 2).
enum class PadControl : std::uint8_t { DpadLeft, DpadRight, StickLeft, StickRight, South, West, East };
inline constexpr int kPadControlCount = 7;

// The key code a control gives: the D-pad and the stick run, the south
// button jumps, the west and east buttons fire.
int PadControlCode(PadControl control);

// A stick inside a third of its travel from the centre holds nothing, so one
// that rests a little off-centre or is only grazed does not run.
inline constexpr double kStickDeadZone = 1.0 / 3.0;

// Which controls of one pad are down.
class PadState {
public:
    PadState() = default;
    PadState(std::initializer_list<PadControl> down);

    bool Holds(PadControl control) const;
    void Set(PadControl control, bool down);
    // The stick at `x`, from -1 (full left) to 1 (full right).
    void SetStick(double x);
    bool Empty() const { return bits_ == 0; }

    bool operator==(const PadState&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// A pad in the browser's "standard" layout: bit i of `pressedButtons` is
// `buttons[i].pressed`, `leftStickX` is `axes[0]`.
PadState StandardPad(std::uint32_t pressedButtons, double leftStickX);

}  // namespace hopwick
