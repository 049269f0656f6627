/*
 * Checks, before and around Qt's start, whether a window can open, and answers each failure with
 * one line instead of Qt's abort. MissingDisplay reads QT_QPA_PLATFORM to choose between probing
 * an X server through xcb and connecting to a Wayland socket directly. BadScaleFactor and
 * ScreenTooSmall check QT_SCALE_FACTOR before and after the window is sized. CatchPlatformFailure
 * and PlatformLoaded bracket platform loading: between them Qt's messages are held in one static
 * list, and a fatal one exits with kExitCannot.
 */
#include "app/Display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/RecordingFiles.h"

namespace hopwick {

namespace {

std::string_view Environment(const char* name) {
    // An unset variable and one set to nothing both come back empty, and every caller treats them
    // alike.
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// Empty when the X server of DISPLAY takes a connection, else why not.
std::string X11Problem() {
    const std::string_view display = Environment("DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    // With a null name xcb reads DISPLAY itself; a connection object comes back even on failure
    // and still has to be disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) return "the X display " + std::string(display) + " does not answer";
    return {};
}

// Empty when the Wayland compositor's socket takes a connection, else why not.
std::string WaylandProblem() {
    // A socket handed over by the compositor is connected already.
    if (!Environment("WAYLAND_SOCKET").empty()) return {};
    // Unset, the Wayland library looks for wayland-0.
    const std::string_view given = Environment("WAYLAND_DISPLAY");
    const std::string unset = "WAYLAND_DISPLAY is not set";
    // With WAYLAND_DISPLAY unset and XDG_RUNTIME_DIR=/run/user/5, the socket probed is
    // /run/user/5/wayland-0; an absolute WAYLAND_DISPLAY is used as it stands.
    std::string path = given.empty() ? "wayland-0" : std::string(given);
    if (!path.starts_with('/')) {
        const std::string_view runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return given.empty() ? unset : "XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating zero, which the memcpy below also copies, must both fit in
    // sun_path.
    if (path.size() >= sizeof address.sun_path) return "the Wayland socket path " + path + " is too long";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered =
        socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0) ::close(socket);
    if (answered) return {};
    // When only the default wayland-0 was tried, the fault named is the unset variable rather than
    // that path.
    return given.empty() ? unset : "the Wayland display " + path + " does not answer";
}

constexpr double kLeastScale = 0.25;
constexpr double kLargestScale = 16;

// Qt's messages while the platform loads, kept until it has.
std::vector<std::string>& HeldMessages() {
    static std::vector<std::string> held;
    return held;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        HeldMessages().push_back(qFormatLogMessage(type, context, message).toStdString());
        return;
    }
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    std::fprintf(stderr, "hopwick: cannot open a window: Qt cannot load the platform \"%.*s\" (QT_QPA_PLATFORM)\n",
                 static_cast<int>(platform.size()), platform.data());
    // Flushed by hand because _Exit below runs no atexit handlers or destructors and may skip
    // stream flushing.
    std::fflush(stderr);
    // Qt is half made: nothing may run any more.
    std::_Exit(kExitCannot);
}

}  // namespace

std::string BadScaleFactor() {
    const std::string_view text = Environment("QT_SCALE_FACTOR");
    if (text.empty()) return {};
    double factor = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), factor);
    // The whole text must be the number: "2x" stops from_chars before the end and is refused, and
    // "inf" or "nan" parse but fail isfinite.
    const bool number = failure == std::errc{} && end == text.data() + text.size() && std::isfinite(factor);
    if (number && factor >= kLeastScale && factor <= kLargestScale) return {};
    return "cannot open a window: QT_SCALE_FACTOR must be a number from 0.25 to 16, not \"" + std::string(text) +
           "\"";
}

std::string ScreenTooSmall(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (Environment("QT_SCALE_FACTOR").empty() || screen == nullptr) return {};
    const QSize area = screen->availableGeometry().size();
    // Takes, in each dimension, the larger of the layout's minimum hint and any minimum set on the
    // window; a hint of 640 x 400 and a minimum of 800 x 300 give 800 x 400.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (least.width() <= area.width() && least.height() <= area.height()) return {};
    const auto size = [](QSize s) { return std::to_string(s.width()) + " x " + std::to_string(s.height()); };
    return "cannot open a window: at QT_SCALE_FACTOR " + std::string(Environment("QT_SCALE_FACTOR")) +
           " the screen (" + size(area) + ") is smaller than the window's least size (" + size(least) + ")";
}

void CatchPlatformFailure() { qInstallMessageHandler(HoldOrFail); }

void PlatformLoaded() {
    // Qt's own handler comes back first; the held lines are then printed in arrival order and the
    // list emptied, so a second call prints nothing.
    qInstallMessageHandler(nullptr);
    for (const std::string& message : HeldMessages()) std::fprintf(stderr, "%s\n", message.c_str());
    HeldMessages().clear();
}

std::string MissingDisplay() {
    // Qt tries the platforms that QT_QPA_PLATFORM lists, or else X11 and
    // Wayland.
    bool tryX11 = false;
    bool tryWayland = false;
    std::string_view platforms = Environment("QT_QPA_PLATFORM");
    while (!platforms.empty()) {
        const std::string_view entry = platforms.substr(0, platforms.find(';'));
        // Steps past the entry and its ';'; the min keeps the last entry, which has no ';', from
        // stepping past the end.
        platforms.remove_prefix(std::min(platforms.size(), entry.size() + 1));
        // Text after ':' is the platform's own options, so "wayland-egl;xcb" marks both platforms.
        const std::string_view platform = entry.substr(0, entry.find(':'));
        if (platform == "xcb") {
            tryX11 = true;
        } else if (platform.starts_with("wayland")) {
            tryWayland = true;
        } else if (!platform.empty()) {
            return {};  // offscreen and the like need no display
        }
    }
    // An unset variable, or one holding only empty entries, means both platforms are tried.
    if (!tryX11 && !tryWayland) tryX11 = tryWayland = true;

    std::string tried;
    // X11 is probed before Wayland whatever the listed order, and the first one that answers ends
    // the search; when both fail, the two faults are joined with " and ".
    if (tryX11) {
        tried = X11Problem();
        if (tried.empty()) return {};
    }
    if (tryWayland) {
        const std::string problem = WaylandProblem();
        if (problem.empty()) return {};
        tried += (tried.empty() ? "" : " and ") + problem;
    }
    return "cannot open a window: " + tried + "; Hopwick needs an X11 or Wayland session";
}

}  // namespace hopwick
