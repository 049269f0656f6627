#pragma once

#include <string>

namespace hopwick {

// Why the game's window cannot open here: which displays were tried and why
// none answered. Empty when one answers, or when QT_QPA_PLATFORM names a
// platform that needs neither X11 nor Wayland. Asked before Qt starts, which
// would otherwise abort with a message of several lines.
std::string MissingDisplay();

}  // namespace hopwick
