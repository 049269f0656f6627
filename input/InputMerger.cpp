/*
 * Merges keyboard events and whole-pad snapshots into one ordered list of key-downs and key-ups.
 * Each held key or pad control is a Holder in holders_, found by device and control. Press and
 * Release both go through Find, and a code's key-up comes only once no other holder shares that
 * code. SetPad compares the stored state with the new one to decide which controls were released
 * or pressed. pads_ is updated even while unfocused, which is why a control held across a focus
 * change gives nothing until it is pressed again.
 */
#include "input/InputMerger.h"

#include <algorithm>

namespace hopwick {

KeyEvents InputMerger::KeyDown(int code) { return Press(kKeyboard, code, code); }

KeyEvents InputMerger::KeyUp(int code) { return Release(kKeyboard, code); }

KeyEvents InputMerger::SetPad(int pad, PadState state, const PadCodes& codes) {
    // A pad not yet in pads_ counts as having held nothing, so its first state gives presses only.
    const auto found = pads_.find(pad);
    const PadState before = found == pads_.end() ? PadState{} : found->second;
    if (state.Empty()) {
        if (found != pads_.end()) pads_.erase(found);
    } else {
        pads_[pad] = state;
    }

    KeyEvents events;
    const auto append = [&events](const KeyEvents& more) { events.insert(events.end(), more.begin(), more.end()); };
    // Example: the stored state holds StickLeft and the new one holds StickRight. This loop gives
    // the key-up for kKeyLeft, unless another holder shares that code, and the next loop gives the
    // key-down for kKeyRight.
    for (int i = 0; i < kPadControlCount; ++i) {
        const auto control = static_cast<PadControl>(i);
        if (before.Holds(control) && !state.Holds(control)) append(Release(pad, i));
    }
    for (int i = 0; i < kPadControlCount; ++i) {
        const auto control = static_cast<PadControl>(i);
        const int code = codes[static_cast<std::size_t>(i)];
        // A control whose code is 0 is never pressed and gets no Holder, so its later release also
        // finds nothing and stays silent.
        if (code != 0 && !before.Holds(control) && state.Holds(control)) append(Press(pad, i, code));
    }
    return events;
}

KeyEvents InputMerger::LoseFocus() {
    focused_ = false;
    KeyEvents events;
    for (const Holder& holder : holders_) {
        const KeyEvent up{false, holder.code};
        // Holders sharing a code give only one key-up. Because holders_ keeps the order pressed,
        // the key-ups come in the order the codes were first pressed.
        if (std::find(events.begin(), events.end(), up) == events.end()) events.push_back(up);
    }
    holders_.clear();
    return events;
}

std::vector<InputMerger::Holder>::iterator InputMerger::Find(int device, int control) {
    return std::find_if(holders_.begin(), holders_.end(),
                        [&](const Holder& h) { return h.device == device && h.control == control; });
}

KeyEvents InputMerger::Press(int device, int control, int code) {
    if (!focused_) return {};
    // A repeated key-down or second press finds its Holder already there. It still reports a
    // key-down, but adds no second Holder, so a single release lets go of it.
    if (Find(device, control) == holders_.end()) holders_.push_back({device, control, code});
    return {{true, code}};
}

KeyEvents InputMerger::Release(int device, int control) {
    const auto holder = Find(device, control);
    // Held since before the focus came back, or never pressed here.
    if (holder == holders_.end()) return {};
    const int code = holder->code;
    holders_.erase(holder);
    // Checked after the erase, so only the other holders count; an arrow key released while the
    // D-pad still holds the same code gives no key-up.
    const bool stillHeld =
        std::any_of(holders_.begin(), holders_.end(), [code](const Holder& h) { return h.code == code; });
    if (stillHeld) return {};
    return {{false, code}};
}

}  // namespace hopwick
