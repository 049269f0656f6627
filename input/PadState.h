#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace hopwick {

// The controls of a pad that play, whatever the pad: the D-pad (or a plain
// joystick's first hat), the left stick (or its first axis), the four face
// buttons (or buttons 0 to 3) and Start.
enum class PadControl : std::uint8_t { DpadLeft, DpadRight, StickLeft, StickRight, South, West, East, North, Start };
inline constexpr int kPadControlCount = 9;

// The key code a control gives: the D-pad and the stick run, the south
// button jumps, the west and east buttons fire; 0 for the others.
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
    std::uint16_t bits_ = 0;
};

// The buttons the player chose to jump, fire and pause with, up to two
// each; the D-pad and the stick always run.
struct PadButtons {
    std::vector<PadControl> jump{PadControl::South};
    std::vector<PadControl> fire{PadControl::West, PadControl::East};
    std::vector<PadControl> pause{PadControl::Start};

    bool operator==(const PadButtons&) const = default;
};

bool HoldsAny(const PadState& state, const std::vector<PadControl>& controls);

// The key code each control gives (by PadControl's number), 0 for none:
// the D-pad and stick run, the chosen buttons jump and fire.
using PadCodes = std::array<int, kPadControlCount>;
PadCodes PadCodesFor(const PadButtons& buttons);

// A pad in the browser's "standard" layout: bit i of `pressedButtons` is
// `buttons[i].pressed`, `leftStickX` is `axes[0]`.
PadState StandardPad(std::uint32_t pressedButtons, double leftStickX);

}  // namespace hopwick
