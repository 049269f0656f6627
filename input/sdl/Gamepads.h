#pragma once

#include <functional>
#include <map>

#include "input/PadState.h"

namespace hopwick {

// The pads connected to the machine, through SDL's game controller API (its
// mapping database, and SDL_GAMECONTROLLERCONFIG for unusual pads). A pad SDL
// knows no mapping for plays too: its first hat and first axis run, button 0
// jumps, buttons 1 and 2 fire. Pads come and go while the game runs.
class Gamepads {
public:
    // Starts SDL's controller and event parts only. Without them (no SDL, a
    // sandbox) nothing is reported and the game plays with the keyboard.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool available() const { return available_; }
    bool anyConnected() const { return !pads_.empty(); }

    // A pad's id (SDL's, never reused while the program runs) and what it
    // holds now.
    using Changed = std::function<void(int pad, PadState state)>;

    // Reads every event SDL has queued, in order, and reports each change of
    // a pad's state; an unplugged pad is reported as holding nothing. Every
    // press and release is an event of its own, so a tap shorter than the
    // time between two reads still gives both.
    void Drain(const Changed& changed);

private:
    enum class Layout { Controller, Joystick };
    struct Pad {
        Layout layout;
        PadState state;
    };

    void Open(int deviceIndex);
    void Close(int pad, const Changed& changed);
    static void CloseDevice(int pad, Layout layout);
    template <typename Change>
    void Update(int pad, Layout layout, const Changed& changed, Change&& change);

    bool available_ = false;
    std::map<int, Pad> pads_;
};

}  // namespace hopwick
