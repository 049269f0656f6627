#pragma once

#include <string>

#include "session/Settings.h"

namespace hopwick {

// The desktop's settings file: $XDG_CONFIG_HOME/hopwick/settings, or
// ~/.config/hopwick/settings without it; empty when neither variable is an
// absolute path (the settings then last while the program runs). Plain C++,
// so that the command line reaches it before Qt starts.
std::string SettingsPath();

// The settings in `path`: the defaults when there is none. A file that
// cannot be read, or with faults, gives the defaults for what is wrong and
// one line in `warning`; it is left as it is.
Settings LoadSettings(const std::string& path, std::string& warning);

// Writes the settings as a new file beside `path` and renames it over
// `path`, so that a crash leaves the old file or the new one, whole. False,
// with why in `error`, when it cannot.
bool SaveSettings(const std::string& path, const Settings& settings, std::string& error);

// Removes the file; says in `message` what it did, or why it could not.
bool RemoveSettings(const std::string& path, std::string& message);

}  // namespace hopwick
