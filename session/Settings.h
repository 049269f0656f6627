#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/PadState.h"

namespace hopwick {

class Session;

// What the player's keys and buttons do. The game itself still hears its own
// key codes (ActionCode), so recordings are the same whatever the keys.
enum class Action : std::uint8_t { Left, Right, Jump, Fire, Pause };
inline constexpr int kActionCount = 5;
inline constexpr int kKeysPerAction = 2;

// The game's key code for an action; 0 for pause, which is the session's.
int ActionCode(Action action);
std::string_view ActionName(Action action);

// Keys are named the same in every front end: "Left", "Space", "A", "5",
// "F3", ... A front end turns its own key events into these names.
bool IsKeyName(std::string_view key);
// Keys the window and the page keep for themselves: Escape, F11, M (the
// sound), Alt, Control and the menus' access keys.
bool IsReservedKey(std::string_view key);

enum class TouchSize : std::uint8_t { Small, Medium, Large };

// Everything the player may choose, with its default. Volumes and the timer
// are kept here for the sound and the timer to read.
struct Settings {
    std::array<std::vector<std::string>, kActionCount> keys{{{"Left"}, {"Right"}, {"Up"}, {"Space"}, {"P", "Pause"}}};
    PadButtons pad;
    bool leftHanded = false;
    TouchSize touchSize = TouchSize::Medium;
    int effectsVolume = 80;  // percent
    int musicVolume = 60;
    bool muted = false;
    int speed = 100;  // percent of 64 ticks a second: 100, 75 or 50
    bool pauseOnFocusLoss = true;
    bool liftsFollowWindow = false;
    bool startFullScreen = false;
    bool showTimer = true;
    bool ghost = true;  // the fastest win's ghost races beside the game

    bool operator==(const Settings&) const = default;

    // The action of a key, if it has one.
    std::optional<Action> ActionFor(std::string_view key) const;
    // Puts `key` in slot 0 or 1 of `action`. A key another action has, a
    // reserved one or one not known is refused, with why in `refusal`.
    bool BindKey(Action action, int slot, std::string_view key, std::string& refusal);
    // Empties slot 1; the first key of an action stays.
    void ClearSecondKey(Action action);
    // Makes `control` the one pad button for jump, fire or pause; one that
    // another of them has is refused, with why in `refusal`.
    bool BindPadButton(Action action, PadControl control, std::string& refusal);
};

// Reads a settings file's text. What is wrong (a line that cannot be read,
// an unknown name, a value out of range, keys that clash) keeps its default,
// and `problem` says what, in one line; it stays empty for a good file.
Settings ParseSettings(std::string_view text, std::string& problem);
std::string SerialiseSettings(const Settings& settings);
// Sets one setting, as the settings file names it and its value. False, with
// the words to show the player in `refusal`, for a name or value it does not
// take, or a key or pad button that another action has.
bool ChangeSetting(Settings& settings, std::string_view name, std::string_view value, std::string& refusal);

// What the session itself follows: the pause on focus loss, the speed, the
// sound's mute and the pad's buttons.
void ApplySettings(const Settings& settings, Session& session);

}  // namespace hopwick
