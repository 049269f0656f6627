#pragma once

#include <map>
#include <vector>

#include "input/PadState.h"

namespace hopwick {

// One key event for the game: KeyDown or KeyUp with `code`.
struct KeyEvent {
    bool down = false;
    int code = 0;

    bool operator==(const KeyEvent&) const = default;
};
using KeyEvents = std::vector<KeyEvent>;

// The keyboard and any number of pads as one stream of key events. Several
// keys and controls may hold one code at once (an arrow and the D-pad, both
// fire buttons): each press is a key-down, and the code's key-up comes when
// the last of them lets go. Input counts only while the game has the focus:
// losing it lets go of everything held, and whatever is still down when it
// comes back gives nothing until it is pressed again.
//
// A front end tells it every key event, each pad's state whenever it may have
// changed, and the focus going and coming; it hands the events returned to
// the game in order, between ticks.
class InputMerger {
public:
    // A key went down, first press or automatic repeat alike.
    KeyEvents KeyDown(int code);
    // A key's real release.
    KeyEvents KeyUp(int code);
    // What pad `pad` holds now (ids are never negative); an empty state once
    // it is unplugged. Releases go before presses, so a stick swung from left
    // to right between two looks runs right. `codes` says what each control
    // gives; a release gives what its press gave.
    KeyEvents SetPad(int pad, PadState state, const PadCodes& codes = PadCodesFor(PadButtons{}));

    // Key-ups for every code held, in the order first pressed.
    KeyEvents LoseFocus();
    void RegainFocus() { focused_ = true; }
    bool focused() const { return focused_; }

private:
    struct Holder {
        int device;   // a pad's id, or kKeyboard
        int control;  // a key's code or a pad's control
        int code;
    };
    static constexpr int kKeyboard = -1;

    std::vector<Holder>::iterator Find(int device, int control);
    KeyEvents Press(int device, int control, int code);
    KeyEvents Release(int device, int control);

    bool focused_ = false;
    std::vector<Holder> holders_;  // in the order pressed
    std::map<int, PadState> pads_;  // pads holding anything, read while unfocused too
};

}  // namespace hopwick
