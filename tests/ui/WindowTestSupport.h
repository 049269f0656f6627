#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace hopwick {

// Lets the event loop run until `condition` holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) return false;
        QTest::qWait(5);
    }
    return true;
}

// Shows the window and waits until it has the keyboard.
inline void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

}  // namespace hopwick
