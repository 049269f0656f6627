/*
 * Reads, writes and edits the player's settings as NAME = VALUE lines through one table of fields,
 * each pairing a name with a reader that refuses bad values and a writer. ParseSettings reads a
 * whole file leniently, keeping defaults for what it rejects. ChangeSetting changes one field on a
 * copy and keeps the change only if the value reads and clashes with nothing. SerialiseSettings
 * writes every field in table order. The clash checks refuse a key or pad button that would serve
 * two actions, and ApplySettings hands the session its share.
 */
#include "session/Settings.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "base/Text.h"
#include "game/Game.h"
#include "session/Session.h"

namespace hopwick {

namespace {

// Indexed by Action's value: Keys, ActionName and ChangeSetting all turn an action into a position
// here, so the order must match the enum.
constexpr std::array<std::string_view, kActionCount> kActionNames{"left", "right", "jump", "fire", "pause"};

// Keys accepted by exact, case-sensitive name, besides the single letters, digits and F1 to F12
// that IsKeyName checks.
constexpr std::string_view kNamedKeys[] = {"Left",   "Right", "Up",   "Down",     "Space",  "Enter",
                                           "Shift",  "Tab",   "Backspace", "Insert", "Delete", "Home",
                                           "End",    "PageUp", "PageDown", "Pause", "Escape", "Alt",
                                           "Control"};
constexpr std::string_view kReservedKeys[] = {"Escape", "F11", "M", "Alt", "Control", "F", "G", "H", "Tab"};

struct PadName {
    std::string_view name;
    PadControl control;
};
constexpr PadName kPadNames[] = {{"South", PadControl::South},
                                 {"East", PadControl::East},
                                 {"West", PadControl::West},
                                 {"North", PadControl::North},
                                 {"Start", PadControl::Start}};

// The position is the TouchSize value: reading casts the index to the enum, and writing indexes
// with the cast enum.
constexpr std::string_view kTouchSizes[] = {"small", "medium", "large"};

// Strips spaces, tabs and carriage returns at both ends; "  mute = yes\r" becomes "mute = yes",
// and an all-blank line gives an empty view.
std::string_view Trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

std::optional<PadControl> PadControlNamed(std::string_view name) {
    for (const PadName& pad : kPadNames) {
        if (pad.name == name) return pad.control;
    }
    return std::nullopt;
}

std::string_view PadControlName(PadControl control) {
    for (const PadName& pad : kPadNames) {
        if (pad.control == control) return pad.name;
    }
    return "South";
}

// One setting: its name in the file, how it reads a value (false for a value
// it refuses) and how it writes one.
struct Field {
    std::string_view name;
    std::function<bool(std::string_view, Settings&)> read;
    std::function<std::string(const Settings&)> write;
};

// Only the exact lowercase words yes and no are read; "Yes" or "1" is refused and the member is
// left as it was.
Field Flag(std::string_view name, bool Settings::*member) {
    return {name,
            [member](std::string_view value, Settings& s) {
                if (value != "yes" && value != "no") return false;
                s.*member = value == "yes";
                return true;
            },
            [member](const Settings& s) { return std::string(s.*member ? "yes" : "no"); }};
}

// The whole value must be a decimal int that allowed accepts. "50" reads, and "50%" stops short of
// the end. "+50" and "" fail in from_chars, and "-5" parses but fails a volume's range.
Field Percent(std::string_view name, int Settings::*member, std::function<bool(int)> allowed) {
    return {name,
            [member, allowed](std::string_view value, Settings& s) {
                int number = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
                if (error != std::errc{} || end != value.data() + value.size() || !allowed(number)) return false;
                s.*member = number;
                return true;
            },
            [member](const Settings& s) { return std::to_string(s.*member); }};
}

// The value is one or more blank-separated words, at most kKeysPerAction, each a usable,
// unreserved key name. The second word may not repeat the first, so "Left Left" is refused. The
// keys are written back joined by single spaces.
Field Keys(Action action) {
    const auto index = static_cast<std::size_t>(action);
    return {kActionNames[index],
            [index](std::string_view value, Settings& s) {
                const std::vector<std::string_view> keys = Words(value, " \t");
                if (keys.empty() || keys.size() > kKeysPerAction) return false;
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    if (!IsKeyName(keys[i]) || IsReservedKey(keys[i])) return false;
                    if (i == 1 && keys[1] == keys[0]) return false;
                }
                s.keys[index].assign(keys.begin(), keys.end());
                return true;
            },
            [index](const Settings& s) {
                std::string text;
                for (const std::string& key : s.keys[index]) text += (text.empty() ? "" : " ") + key;
                return text;
            }};
}

// Every word must name a pad control, one or two in all; a single unknown word refuses the whole
// value and leaves the member unchanged.
Field PadField(std::string_view name, std::vector<PadControl> PadButtons::*member) {
    return {name,
            [member](std::string_view value, Settings& s) {
                std::vector<PadControl> controls;
                for (const std::string_view word : Words(value, " \t")) {
                    const std::optional<PadControl> control = PadControlNamed(word);
                    if (!control) return false;
                    controls.push_back(*control);
                }
                if (controls.empty() || controls.size() > 2) return false;
                s.pad.*member = controls;
                return true;
            },
            [member](const Settings& s) {
                std::string text;
                for (const PadControl control : s.pad.*member) {
                    text += (text.empty() ? "" : " ") + std::string(PadControlName(control));
                }
                return text;
            }};
}

// Built once, on first use, in the order SerialiseSettings writes: the key fields in Action order,
// then the pad fields, then the rest. Both lookups search it by name and take the first match, so
// names must stay unique.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> all;
        for (int i = 0; i < kActionCount; ++i) all.push_back(Keys(static_cast<Action>(i)));
        all.push_back(PadField("pad-jump", &PadButtons::jump));
        all.push_back(PadField("pad-fire", &PadButtons::fire));
        all.push_back(PadField("pad-pause", &PadButtons::pause));
        all.push_back(Flag("left-handed", &Settings::leftHanded));
        all.push_back({"touch-size",
                       [](std::string_view value, Settings& s) {
                           for (std::size_t i = 0; i < std::size(kTouchSizes); ++i) {
                               if (kTouchSizes[i] != value) continue;
                               s.touchSize = static_cast<TouchSize>(i);
                               return true;
                           }
                           return false;
                       },
                       [](const Settings& s) {
                           return std::string(kTouchSizes[static_cast<std::size_t>(s.touchSize)]);
                       }});
        // Both volumes accept 0 to 100 inclusive; speed accepts only what IsGameSpeed does: 100,
        // 75 or 50.
        const auto volume = [](int v) { return v >= 0 && v <= 100; };
        all.push_back(Percent("effects-volume", &Settings::effectsVolume, volume));
        all.push_back(Percent("music-volume", &Settings::musicVolume, volume));
        all.push_back(Flag("mute", &Settings::muted));
        all.push_back(Percent("speed", &Settings::speed, IsGameSpeed));
        all.push_back(Flag("pause-on-focus-loss", &Settings::pauseOnFocusLoss));
        all.push_back(Flag("lifts-follow-window", &Settings::liftsFollowWindow));
        all.push_back(Flag("start-fullscreen", &Settings::startFullScreen));
        all.push_back(Flag("show-timer", &Settings::showTimer));
        all.push_back(Flag("ghost", &Settings::ghost));
        return all;
    }();
    return fields;
}

// A pad button that serves two actions, as "East already does fire.";
// empty when none does.
std::string PadButtonsClash(const PadButtons& pad, const std::vector<PadControl> PadButtons::*changed = nullptr) {
    // With changed null, every list is checked in order, and each control joins seen after its own
    // check. With changed set, the other lists are seeded first and only the changed one is
    // checked, so the message names the action that keeps the button. Example: jump South, fire
    // East, pause East gives "East already does fire." with no change named, but "East already
    // does pause." when fire changed. A button listed twice for one action is no clash.
    const std::pair<Action, const std::vector<PadControl> PadButtons::*> lists[] = {
        {Action::Jump, &PadButtons::jump}, {Action::Fire, &PadButtons::fire}, {Action::Pause, &PadButtons::pause}};
    std::vector<std::pair<PadControl, Action>> seen;
    // The one just changed is the newcomer: the other action keeps the button.
    for (const auto& [action, member] : lists) {
        if (member == changed) continue;
        for (const PadControl control : pad.*member) seen.emplace_back(control, action);
    }
    for (const auto& [action, member] : lists) {
        if (changed != nullptr && member != changed) continue;
        for (const PadControl control : pad.*member) {
            for (const auto& [other, owner] : seen) {
                if (other == control && owner != action) {
                    return std::string(PadControlName(control)) + " already does " + std::string(ActionName(owner)) + ".";
                }
            }
            if (changed == nullptr) seen.emplace_back(control, action);
        }
    }
    return {};
}

// A key that serves two actions, in the same words; empty when none does.
std::string KeysClash(const Settings& settings, int changed = -1) {
    // Same scheme as PadButtonsClash over the key lists, with changed an action index and -1
    // meaning check all.
    std::vector<std::pair<std::string, int>> seen;
    for (int i = 0; i < kActionCount; ++i) {
        if (i == changed) continue;
        for (const std::string& key : settings.keys[static_cast<std::size_t>(i)]) seen.emplace_back(key, i);
    }
    for (int i = 0; i < kActionCount; ++i) {
        if (changed >= 0 && i != changed) continue;
        for (const std::string& key : settings.keys[static_cast<std::size_t>(i)]) {
            for (const auto& [other, owner] : seen) {
                if (other == key && owner != i) {
                    return key + " already does " + std::string(ActionName(static_cast<Action>(owner))) + ".";
                }
            }
            if (changed < 0) seen.emplace_back(key, i);
        }
    }
    return {};
}

}  // namespace

// Pause has no game key code, so it maps to 0, as does a value outside the enum.
int ActionCode(Action action) {
    switch (action) {
    case Action::Left: return kKeyLeft;
    case Action::Right: return kKeyRight;
    case Action::Jump: return kKeyUp;
    case Action::Fire: return kKeySpace;
    case Action::Pause: return 0;
    }
    return 0;
}

std::string_view ActionName(Action action) { return kActionNames[static_cast<std::size_t>(action)]; }

// Accepts one uppercase letter or digit, or F1 to F12 without a leading zero (F01 and F13 are
// refused), or an exact entry of kNamedKeys; lowercase "a" is refused.
bool IsKeyName(std::string_view key) {
    if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int number = 0;
        const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
        return error == std::errc{} && end == key.data() + key.size() && number >= 1 && number <= 12 &&
               key[1] != '0';
    }
    return std::find(std::begin(kNamedKeys), std::end(kNamedKeys), key) != std::end(kNamedKeys);
}

bool IsReservedKey(std::string_view key) {
    return std::find(std::begin(kReservedKeys), std::end(kReservedKeys), key) != std::end(kReservedKeys);
}

// Returns the first action in Action order whose list holds key, compared case-sensitively.
std::optional<Action> Settings::ActionFor(std::string_view key) const {
    for (int i = 0; i < kActionCount; ++i) {
        const auto& bound = keys[static_cast<std::size_t>(i)];
        if (std::find(bound.begin(), bound.end(), key) != bound.end()) return static_cast<Action>(i);
    }
    return std::nullopt;
}

// Checks run in order: name, reserved, then another action's key. A key the action already has
// returns true with nothing moved, even for a different slot. Otherwise slot is clamped to the
// allowed slots and then to the list's size, so no gap forms: with no keys bound, any slot adds
// the first key.
bool Settings::BindKey(Action action, int slot, std::string_view key, std::string& refusal) {
    if (!IsKeyName(key)) {
        refusal = "That key cannot be used in the game.";
        return false;
    }
    if (IsReservedKey(key)) {
        refusal = std::string(key) + " is kept for the window's own use.";
        return false;
    }
    auto& bound = keys[static_cast<std::size_t>(action)];
    const std::optional<Action> owner = ActionFor(key);
    if (owner && *owner != action) {
        refusal = std::string(key) + " already does " + std::string(ActionName(*owner)) + ".";
        return false;
    }
    // The action has it already: one key is not bound twice.
    if (owner) return true;
    const auto at = std::min(static_cast<std::size_t>(std::clamp(slot, 0, kKeysPerAction - 1)), bound.size());
    if (at == bound.size()) bound.emplace_back(key);
    else bound[at] = key;
    return true;
}

void Settings::ClearSecondKey(Action action) {
    auto& bound = keys[static_cast<std::size_t>(action)];
    if (bound.size() > 1) bound.resize(1);
}

// A control held by another of jump, fire and pause is refused before anything else, even for an
// action without pad buttons. Otherwise the action's list becomes just this control, dropping any
// second button it had.
bool Settings::BindPadButton(Action action, PadControl control, std::string& refusal) {
    const std::pair<Action, std::vector<PadControl>*> lists[] = {
        {Action::Jump, &pad.jump}, {Action::Fire, &pad.fire}, {Action::Pause, &pad.pause}};
    std::vector<PadControl>* chosen = nullptr;
    for (const auto& [owner, controls] : lists) {
        if (owner == action) {
            chosen = controls;
        } else if (std::find(controls->begin(), controls->end(), control) != controls->end()) {
            refusal = std::string(PadControlName(control)) + " already does " + std::string(ActionName(owner)) + ".";
            return false;
        }
    }
    if (chosen == nullptr) {
        refusal = "Only jump, fire and pause have pad buttons.";
        return false;
    }
    *chosen = {control};
    return true;
}

// Reads every line and keeps going past faults. A line without '=', or with an unknown name or a
// refused value, is counted and skipped, so that setting keeps its default or an earlier line's
// value. A later line for the same name wins, and line numbers count blank and comment lines too.
// problem is only written when there is a fault.
Settings ParseSettings(std::string_view text, std::string& problem) {
    Settings settings;
    int faults = 0;
    const auto fault = [&](int line, const std::string& what) {
        if (faults++ == 0) problem = "line " + std::to_string(line) + ": " + what;
    };
    std::string_view raw;
    for (int number = 1; TakeLine(text, raw); ++number) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        // Splits at the first '=', so the value may itself contain one.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fault(number, "not NAME = VALUE");
            continue;
        }
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        const auto& fields = Fields();
        const auto field =
            std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
        if (field == fields.end()) {
            fault(number, "unknown setting " + Quoted(name, '\''));
        } else if (!field->read(value, settings)) {
            fault(number, Quoted(value, '\'') + " is not a value of " + std::string(name));
        }
    }
    // A clash can only be seen once all lines are read; it resets every key binding to the
    // defaults, not just the clashing ones, and the pad buttons likewise.
    if (!KeysClash(settings).empty()) {
        settings.keys = Settings{}.keys;
        if (faults++ == 0) problem = "one key for two actions";
    }
    if (!PadButtonsClash(settings.pad).empty()) {
        settings.pad = PadButtons{};
        if (faults++ == 0) problem = "one pad button for two actions";
    }
    if (faults > 1) problem += " (and " + std::to_string(faults - 1) + " more)";
    return settings;
}

// The opening line starts with '#', so ParseSettings skips it when reading the text back.
std::string SerialiseSettings(const Settings& settings) {
    std::string text = "# Hopwick's settings, written by the game: NAME = VALUE\n";
    for (const Field& field : Fields()) text += std::string(field.name) + " = " + field.write(settings) + '\n';
    return text;
}

// Reads the value into a copy and assigns it only once the field's reader passes and, for a key or
// pad field, the clash check does too; a refusal leaves settings untouched. The clash check is
// told which field changed, so its message names the other action that keeps the key or button.
bool ChangeSetting(Settings& settings, std::string_view name, std::string_view value, std::string& refusal) {
    const auto& fields = Fields();
    const auto field = std::find_if(fields.begin(), fields.end(), [name](const Field& f) { return f.name == name; });
    if (field == fields.end()) {
        refusal = "There is no setting " + std::string(name) + ".";
        return false;
    }
    Settings changed = settings;
    if (!field->read(value, changed)) {
        refusal = "'" + std::string(value) + "' is not a value of " + std::string(name) + ".";
        return false;
    }
    const auto action = std::find(kActionNames.begin(), kActionNames.end(), name);
    if (action != kActionNames.end()) {
        refusal = KeysClash(changed, static_cast<int>(action - kActionNames.begin()));
    } else if (name == "pad-jump" || name == "pad-fire" || name == "pad-pause") {
        refusal = PadButtonsClash(changed.pad, name == "pad-jump"   ? &PadButtons::jump
                                               : name == "pad-fire" ? &PadButtons::fire
                                                                    : &PadButtons::pause);
    }
    if (!refusal.empty()) return false;
    settings = changed;
    return true;
}

// Only pause-on-focus-loss, speed, pad buttons and ghost reach the session here. SetSpeed ignores
// a speed it already has or does not allow. During a replay it stores the speed without changing
// the replay's pace.
void ApplySettings(const Settings& settings, Session& session) {
    session.SetPauseOnFocusLoss(settings.pauseOnFocusLoss);
    session.SetSpeed(settings.speed);
    session.SetPadButtons(settings.pad);
    session.SetGhostEnabled(settings.ghost);
}

}  // namespace hopwick
