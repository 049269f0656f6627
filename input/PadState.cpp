#include "input/PadState.h"

#include "game/KeyCodes.h"

namespace hopwick {

static_assert(static_cast<int>(PadControl::East) + 1 == kPadControlCount);

namespace {

constexpr std::uint8_t Bit(PadControl control) { return static_cast<std::uint8_t>(1u << static_cast<int>(control)); }

// Buttons of the "standard" layout that play.
enum StandardButton : int { kSouth = 0, kEast = 1, kWest = 2, kDpadLeft = 14, kDpadRight = 15 };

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
    }
    return 0;
}

PadState::PadState(std::initializer_list<PadControl> down) {
    for (PadControl control : down) Set(control, true);
}

bool PadState::Holds(PadControl control) const { return (bits_ & Bit(control)) != 0; }

void PadState::Set(PadControl control, bool down) {
    if (down) bits_ = static_cast<std::uint8_t>(bits_ | Bit(control));
    else bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(control));
}

void PadState::SetStick(double x) {
    Set(PadControl::StickLeft, x < -kStickDeadZone);
    Set(PadControl::StickRight, x > kStickDeadZone);
}

PadState StandardPad(std::uint32_t pressedButtons, double leftStickX) {
    const auto pressed = [pressedButtons](int button) { return (pressedButtons >> button & 1u) != 0; };
    PadState state;
    state.Set(PadControl::DpadLeft, pressed(kDpadLeft));
    state.Set(PadControl::DpadRight, pressed(kDpadRight));
    state.SetStick(leftStickX);
    state.Set(PadControl::South, pressed(kSouth));
    state.Set(PadControl::West, pressed(kWest));
    state.Set(PadControl::East, pressed(kEast));
    return state;
}

}  // namespace hopwick
