/*
 * Maps pad input onto the nine PadControls and onto the key codes they give. A PadState keeps one
 * bit per control in a 16-bit mask. StandardPad turns a browser-style button bitmask and stick
 * axis into a PadState, and PadCodesFor builds the table that InputMerger::SetPad uses to turn
 * each control into a key code.
 */
#include "input/PadState.h"

#include "game/KeyCodes.h"

namespace hopwick {

// Start is the enum's last control, so kPadControlCount matches the enum; nine bits also fit in
// the 16-bit mask.
static_assert(static_cast<int>(PadControl::Start) + 1 == kPadControlCount);

namespace {

// Control n is bit n; for example, East (6) is 0x40.
constexpr std::uint16_t Bit(PadControl control) { return static_cast<std::uint16_t>(1u << static_cast<int>(control)); }

// Buttons of the "standard" layout that play.
enum StandardButton : int { kSouth = 0, kEast = 1, kWest = 2, kNorth = 3, kStart = 9, kDpadLeft = 14, kDpadRight = 15 };

}  // namespace

int PadControlCode(PadControl control) {
    switch (control) {
    case PadControl::DpadLeft:
    case PadControl::StickLeft: return kKeyLeft;
    case PadControl::DpadRight:
    case PadControl::StickRight: return kKeyRight;
    case PadControl::South: return kKeyUp;
    case PadControl::West:
    case PadControl::East: return kKeySpace;
    case PadControl::North:
    case PadControl::Start: return 0;
    }
    // Reached only for a value outside the enum.
    return 0;
}

PadState::PadState(std::initializer_list<PadControl> down) {
    for (PadControl control : down) Set(control, true);
}

bool PadState::Holds(PadControl control) const { return (bits_ & Bit(control)) != 0; }

void PadState::Set(PadControl control, bool down) {
    if (down) bits_ = static_cast<std::uint16_t>(bits_ | Bit(control));
    else bits_ = static_cast<std::uint16_t>(bits_ & ~Bit(control));
}

// Both bounds are strict, so x = -0.5 holds StickLeft, while x = -0.3 or exactly -1/3 holds
// neither; setting both clears a stick returned to the centre.
void PadState::SetStick(double x) {
    Set(PadControl::StickLeft, x < -kStickDeadZone);
    Set(PadControl::StickRight, x > kStickDeadZone);
}

PadState StandardPad(std::uint32_t pressedButtons, double leftStickX) {
    // The shift binds tighter than &, so this tests bit `button`; pressedButtons 0x4001 (bits 0
    // and 14) holds South and DpadLeft.
    const auto pressed = [pressedButtons](int button) { return (pressedButtons >> button & 1u) != 0; };
    PadState state;
    state.Set(PadControl::DpadLeft, pressed(kDpadLeft));
    state.Set(PadControl::DpadRight, pressed(kDpadRight));
    state.SetStick(leftStickX);
    state.Set(PadControl::South, pressed(kSouth));
    state.Set(PadControl::West, pressed(kWest));
    state.Set(PadControl::East, pressed(kEast));
    state.Set(PadControl::North, pressed(kNorth));
    state.Set(PadControl::Start, pressed(kStart));
    return state;
}

// An empty list holds nothing.
bool HoldsAny(const PadState& state, const std::vector<PadControl>& controls) {
    for (const PadControl control : controls) {
        if (state.Holds(control)) return true;
    }
    return false;
}

PadCodes PadCodesFor(const PadButtons& buttons) {
    // Starts all zero, so North and Start give no code unless chosen. The pause buttons get no
    // code here.
    PadCodes codes{};
    for (const PadControl runs : {PadControl::DpadLeft, PadControl::DpadRight, PadControl::StickLeft,
                                  PadControl::StickRight}) {
        codes[static_cast<std::size_t>(runs)] = PadControlCode(runs);
    }
    for (const PadControl jump : buttons.jump) codes[static_cast<std::size_t>(jump)] = kKeyUp;
    // Fire is written after jump, so a control chosen for both gives kKeySpace.
    for (const PadControl fire : buttons.fire) codes[static_cast<std::size_t>(fire)] = kKeySpace;
    return codes;
}

}  // namespace hopwick
