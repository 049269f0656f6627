#pragma once

#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

namespace hopwick::test {

// A pad that exists only inside SDL, plugged in and driven by a test. It
// keeps SDL's controller part running while it lives, so it outlasts the
// game's own use of SDL. Its state reaches SDL's event queue the next time
// someone reads the queue (the game does).
class VirtualPad {
public:
    // A controller has SDL's mapping, found through SDL itself; a plain
    // joystick has none: two axes, four buttons, two hats.
    enum class Kind { Controller, Joystick };

    explicit VirtualPad(Kind kind, const char* name = "virtual pad") {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            ADD_FAILURE() << "SDL: " << SDL_GetError();
            return;
        }
        initialised_ = true;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.name = name;
        if (kind == Kind::Controller) {
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        } else {
            desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            // Ids as real pads have: SDL finds a player's own mapping by them.
            desc.vendor_id = 0x1209;
            desc.product_id = 0xF15D;
            desc.naxes = 2;
            desc.nbuttons = 4;
            desc.nhats = 2;
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            ADD_FAILURE() << "SDL: " << SDL_GetError();
            return;
        }
        id_ = SDL_JoystickGetDeviceInstanceID(index);
        guid_.resize(33);
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid_.data(), static_cast<int>(guid_.size()));
        guid_.resize(guid_.find('\0'));
        if (kind == Kind::Controller) {
            controller_ = SDL_GameControllerOpen(index);
            joystick_ = SDL_GameControllerGetJoystick(controller_);
        } else {
            joystick_ = SDL_JoystickOpen(index);
        }
        if (joystick_ == nullptr) ADD_FAILURE() << "SDL: " << SDL_GetError();
    }

    ~VirtualPad() {
        Unplug();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // SDL's id of the pad, the one the game reports it under.
    int id() const { return id_; }
    const std::string& guid() const { return guid_; }

    // A controller's button or left-right axis, wherever SDL's mapping puts
    // it on the joystick underneath (SDL numbers a virtual pad's buttons its
    // own way, so the test asks rather than assumes).
    void Set(SDL_GameControllerButton button, bool down) {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller_, button);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON) << SDL_GameControllerGetStringForButton(button);
        Button(bind.value.button, down);
    }
    void Set(SDL_GameControllerAxis axis, Sint16 value) {
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller_, axis);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS) << SDL_GameControllerGetStringForAxis(axis);
        Axis(bind.value.axis, value);
    }

    // The joystick itself.
    void Button(int index, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, index, down ? SDL_PRESSED : SDL_RELEASED), 0);
    }
    void Axis(int index, Sint16 value) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, index, value), 0); }
    void Hat(int index, Uint8 value) { ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick_, index, value), 0); }

    void Unplug() {
        if (joystick_ == nullptr) return;
        if (controller_ != nullptr) SDL_GameControllerClose(controller_);
        else SDL_JoystickClose(joystick_);
        controller_ = nullptr;
        joystick_ = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) != id_) continue;
            SDL_JoystickDetachVirtual(index);
            return;
        }
    }

private:
    bool initialised_ = false;
    int id_ = -1;
    std::string guid_;
    SDL_GameController* controller_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace hopwick::test
