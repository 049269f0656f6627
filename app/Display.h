#pragma once

#include <string>

class QWidget;

namespace hopwick {

// Why the game's window cannot open here: which displays were tried and why
// none answered. Empty when one answers, or when QT_QPA_PLATFORM names a
// platform that needs neither X11 nor Wayland. Asked before Qt starts, which
// would otherwise abort with a message of several lines.
std::string MissingDisplay();

// Why QT_SCALE_FACTOR cannot be used: not a number from 0.25 to 16. Empty
// when it can, or is not set. Asked before Qt starts, which would open no
// window, or one off the screen, or one of gigabytes.
std::string BadScaleFactor();

// Why `window`, sized and placed, cannot be shown whole: at the
// QT_SCALE_FACTOR set, its least size is larger than the screen. Empty when
// it can, or when no scale factor is set.
std::string ScreenTooSmall(const QWidget& window);

// From now until the application exists, a platform that Qt cannot load
// ends the program with one line and status 1, instead of Qt's abort; Qt's
// messages meanwhile wait and are printed by PlatformLoaded().
void CatchPlatformFailure();
void PlatformLoaded();

}  // namespace hopwick
