/*
 * Takes the record, replay and ghost options out of argv, fills RecordingOptions with them and
 * leaves every other argument, in order, for the caller. Each option with a value takes it as
 * --name=VALUE or as the next argument. A second use of one of these options is refused. A final
 * Check refuses options given without the option they go with.
 */
#include "app/RecordingOptions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

namespace hopwick {

namespace {

// The value of `--name VALUE` or `--name=VALUE` at argv[i], stepping past
// it; `what` names the value in an error.
std::optional<std::string> OptionValue(std::string_view name, std::string_view what, int argc, char** argv, int& i,
                                       std::string& error) {
    const std::string_view arg = argv[i];
    std::optional<std::string> value;
    if (arg.size() > name.size()) {
        // IsOption has already found '=' right after the name, so the value starts one past it:
        // "--speed=2" gives "2", and "--record=" gives an empty value that is refused below.
        value = std::string(arg.substr(name.size() + 1));
    } else if (i + 1 < argc) {
        // The next argument is consumed as the value, so the caller's loop resumes after it.
        value = std::string(argv[++i]);
    }
    if (!value || value->empty()) {
        error = std::string(name) + " needs " + std::string(what);
        return std::nullopt;
    }
    // `--record --force` forgot the file name; a file whose name starts so
    // can still be given as ./--NAME.
    if (value->starts_with("--")) {
        error = std::string(name) + " needs " + std::string(what) + ", not the option " + *value;
        return std::nullopt;
    }
    return value;
}

bool IsOption(std::string_view arg, std::string_view name) {
    // The name must end the argument or be followed by '=', so "--recorder" is not taken as
    // --record.
    return arg.starts_with(name) && (arg.size() == name.size() || arg[name.size()] == '=');
}

std::optional<double> ParseSpeed(std::string_view text) {
    double speed = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), speed);
    const bool number = failure == std::errc{} && end == text.data() + text.size() && std::isfinite(speed);
    // Both bounds are inclusive: 0.25 and 16 pass, while 0.2 and "1.5x" do not.
    if (!number || speed < RecordingOptions::kSlowest || speed > RecordingOptions::kFastest) return std::nullopt;
    return speed;
}

bool Check(const RecordingOptions& options, bool speedGiven, std::string& error) {
    // At most one fault is reported, checked in this order; the result is simply whether `error`
    // was left empty.
    if (!options.recordPath.empty() && !options.playPath.empty()) {
        error = "--record and --play cannot be used together";
    } else if (options.force && options.recordPath.empty()) {
        error = "--force goes with --record";
    } else if ((speedGiven || options.exitAtEnd) && options.playPath.empty()) {
        error = std::string(speedGiven ? "--speed" : "--exit") + " goes with --play";
    }
    return error.empty();
}

}  // namespace

bool TakeRecordingOptions(int& argc, char** argv, RecordingOptions& options, std::string& error) {
    bool speedGiven = false;
    int kept = 1;
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Which of two values was meant cannot be told.
        for (const std::string_view name : {"--record", "--play", "--ghost", "--speed", "--window-top"}) {
            // Only the five options with values are counted, so --force and --exit may repeat;
            // "--play=a" and "--play b" count as the same option.
            if (IsOption(arg, name) && !given.insert(name).second) {
                error = std::string(name) + " is given twice";
                return false;
            }
        }
        if (arg == "--force") {
            options.force = true;
        } else if (arg == "--exit") {
            options.exitAtEnd = true;
        } else if (IsOption(arg, "--record") || IsOption(arg, "--play") || IsOption(arg, "--ghost")) {
            const std::string_view name = IsOption(arg, "--record") ? "--record"
                                          : IsOption(arg, "--play") ? "--play"
                                                                    : "--ghost";
            const std::optional<std::string> path = OptionValue(name, "a file name", argc, argv, i, error);
            if (!path) return false;
            (name == "--record" ? options.recordPath : name == "--play" ? options.playPath : options.ghostPath) = *path;
        } else if (IsOption(arg, "--window-top")) {
            const std::optional<std::string> where = OptionValue("--window-top", "screen or zero", argc, argv, i, error);
            if (!where) return false;
            if (*where != "screen" && *where != "zero") {
                error = "--window-top takes screen or zero, not \"" + *where + "\"";
                return false;
            }
            // "screen" sets the option and "zero" clears it.
            options.windowTopFollowsScreen = *where == "screen";
        } else if (IsOption(arg, "--speed")) {
            const std::optional<std::string> text = OptionValue("--speed", "a number", argc, argv, i, error);
            if (!text) return false;
            const std::optional<double> speed = ParseSpeed(*text);
            if (!speed) {
                error = "--speed takes a number from 0.25 to 16, not \"" + *text + "\"";
                return false;
            }
            options.speed = *speed;
            speedGiven = true;
        } else {
            // Arguments not taken slide down over the taken ones: "hopwick --play a.sim --help"
            // leaves "hopwick", "--help" with argc 2.
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    // Check runs only after every argument is taken, so "--speed 2 --play a.sim" passes in either
    // order.
    return Check(options, speedGiven, error);
}

}  // namespace hopwick
