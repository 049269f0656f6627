#include "app/HeldKeys.h"

#include <QGuiApplication>

// After Qt's headers: X11's macros (None, Bool, KeyPress...) clash with them.
#include <X11/XKBlib.h>

namespace hopwick {

void KeepHeldKeysDown() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) return;
    XkbSetDetectableAutoRepeat(x11->display(), True, nullptr);
}

}  // namespace hopwick
