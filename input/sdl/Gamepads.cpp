/*
 * Reads SDL's event queue and keeps one PadState per open pad, reporting each change through the
 * Changed callback. A device is opened as a game controller when SDL has a mapping for it, and as
 * a raw joystick otherwise. The Layout stored with each pad decides which family of events may
 * update it, so the joystick events a controller also sends are dropped. Update is the one place a
 * state changes, and it calls back only when the state really differs. Close reports an empty
 * state for a pad that held anything.
 */
#include "input/sdl/Gamepads.h"

#include <SDL.h>

#include <optional>

namespace hopwick {

namespace {

// Dividing by this maps an axis value to about -1 to 1; -32768 comes out a hair under -1, which
// SetStick treats as full left.
constexpr double kAxisRange = 32767.0;

// Buttons not listed give nullopt, and the button lambda in Drain then skips them without touching
// the state.
std::optional<PadControl> ControllerButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadControl::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadControl::DpadRight;
    case SDL_CONTROLLER_BUTTON_A: return PadControl::South;
    case SDL_CONTROLLER_BUTTON_X: return PadControl::West;
    case SDL_CONTROLLER_BUTTON_B: return PadControl::East;
    case SDL_CONTROLLER_BUTTON_Y: return PadControl::North;
    case SDL_CONTROLLER_BUTTON_START: return PadControl::Start;
    default: return std::nullopt;
    }
}

// Most pads without a mapping still have their main face buttons first.
std::optional<PadControl> JoystickButton(int button) {
    // With the default codes, 1 and 2 both fire, and 3 gives nothing.
    switch (button) {
    case 0: return PadControl::South;
    case 1: return PadControl::West;
    case 2: return PadControl::East;
    case 3: return PadControl::North;
    default: return std::nullopt;
    }
}

}  // namespace

Gamepads::Gamepads() {
    // SDL would otherwise turn SIGINT and SIGTERM into quit events of its
    // own, and the game would no longer end on them.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // Buttons by position: south jumps on every pad, whatever its labels say.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // When this fails, Drain and the destructor return at once and pads_ stays empty.
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
    if (!available_) return;
    // Every device opened is closed by its own layout before the subsystem shuts down.
    for (const auto& [pad, record] : pads_) CloseDevice(pad, record.layout);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Drain(const Changed& changed) {
    if (!available_) return;
    // The new button state is set from the event's own pressed flag, not toggled, so repeated or
    // missed events cannot leave the state inverted.
    const auto button = [&](int pad, Layout layout, std::optional<PadControl> control, Uint8 state) {
        if (control) Update(pad, layout, changed, [&](PadState& s) { s.Set(*control, state == SDL_PRESSED); });
    };
    const auto stick = [&](int pad, Layout layout, Sint16 x) {
        Update(pad, layout, changed, [&](PadState& s) { s.SetStick(x / kAxisRange); });
    };
    SDL_Event event;
    // Loops until SDL reports an empty queue, so every pending press and release is handled in
    // order within one call.
    while (SDL_PollEvent(&event) == 1) {
        switch (event.type) {
        // Sent for every pad, with or without a mapping, and for those
        // already there when SDL starts.
        case SDL_JOYDEVICEADDED: Open(event.jdevice.which); break;
        // `which` here is the instance id, the same key pads_ uses.
        case SDL_JOYDEVICEREMOVED: Close(event.jdevice.which, changed); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // For controller events, `which` is the instance id too, matching the keys that Open
            // stores.
            button(event.cbutton.which, Layout::Controller, ControllerButton(event.cbutton.button), event.cbutton.state);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stick(event.caxis.which, Layout::Controller, event.caxis.value);
            }
            break;
        // A controller's own joystick events come too; only pads without a
        // mapping are read through them.
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            button(event.jbutton.which, Layout::Joystick, JoystickButton(event.jbutton.button), event.jbutton.state);
            break;
        case SDL_JOYHATMOTION:
            // Only the hat's left and right bits matter; a diagonal such as left-up still holds
            // DpadLeft.
            if (event.jhat.hat == 0) {
                Update(event.jhat.which, Layout::Joystick, changed, [&](PadState& s) {
                    s.Set(PadControl::DpadLeft, (event.jhat.value & SDL_HAT_LEFT) != 0);
                    s.Set(PadControl::DpadRight, (event.jhat.value & SDL_HAT_RIGHT) != 0);
                });
            }
            break;
        case SDL_JOYAXISMOTION:
            if (event.jaxis.axis == 0) stick(event.jaxis.which, Layout::Joystick, event.jaxis.value);
            break;
        default: break;
        }
    }
}

void Gamepads::Open(int deviceIndex) {
    const SDL_JoystickID pad = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means SDL could not give one. A device already tracked is not opened twice.
    if (pad < 0 || pads_.contains(pad)) return;
    if (SDL_IsGameController(deviceIndex)) {
        // If opening fails, the pad is not tracked, and Update then ignores its events.
        if (SDL_GameControllerOpen(deviceIndex) != nullptr) pads_[pad] = Pad{Layout::Controller, {}};
    } else if (SDL_JoystickOpen(deviceIndex) != nullptr) {
        pads_[pad] = Pad{Layout::Joystick, {}};
    }
}

void Gamepads::Close(int pad, const Changed& changed) {
    const auto found = pads_.find(pad);
    if (found == pads_.end()) return;
    // Read before the erase. A pad that held nothing gives no report, since no Holder can be left
    // for it.
    const bool held = !found->second.state.Empty();
    CloseDevice(pad, found->second.layout);
    pads_.erase(found);
    if (held) changed(pad, PadState{});
}

void Gamepads::CloseDevice(int pad, Layout layout) {
    // The device is found again from its instance id, not from the index it was opened with.
    if (layout == Layout::Controller) SDL_GameControllerClose(SDL_GameControllerFromInstanceID(pad));
    else SDL_JoystickClose(SDL_JoystickFromInstanceID(pad));
}

template <typename Change>
void Gamepads::Update(int pad, Layout layout, const Changed& changed, Change&& change) {
    const auto found = pads_.find(pad);
    // Drops events from pads that are not tracked and events of the other layout.
    if (found == pads_.end() || found->second.layout != layout) return;
    PadState& state = found->second.state;
    const PadState before = state;
    change(state);
    // For example, a stick moving within the dead zone changes nothing, so it gives no call.
    if (state != before) changed(pad, state);
}

}  // namespace hopwick
