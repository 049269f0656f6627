#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "ui/GameWindow.h"

namespace hopwick {

// Minimises a playing window for half a second: no tick runs meanwhile, and
// shown again the game waits, paused, for the player; then it carries on
// from where it stopped without making up the time away (that would be 32
// ticks at once).
inline void ExpectNoTickWhileMinimised(GameWindow& form) {
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > 3; }));
    form.showMinimized();
    ASSERT_TRUE(WaitFor([&] { return form.isMinimized(); }, 3000));
    const auto minimised = form.tickCount();
    QTest::qWait(500);
    EXPECT_EQ(form.tickCount(), minimised);
    form.showNormal();
    form.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return !form.isMinimized(); }, 3000));
    QTest::qWait(100);
    EXPECT_EQ(form.tickCount(), minimised);
    EXPECT_TRUE(form.session().Paused());
    form.session().TogglePause();
    ASSERT_TRUE(WaitFor([&] { return form.tickCount() > minimised; }, 3000));
    QTest::qWait(50);
    EXPECT_LE(form.tickCount(), minimised + 10);
}

}  // namespace hopwick
