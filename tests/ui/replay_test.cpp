#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "control/Controller.h"
#include "session/Playback.h"
#include "session/Recorder.h"
#include "script/Simulator.h"
#include "support/RecordingPlatform.h"
#include "ui/GameWindow.h"
#include "ui/RunPanel.h"

namespace hopwick {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The state the simulator reaches on the same script, as dump prints it.
std::string SimulatorsFinalDump(const std::string& script) {
    test::RecordingPlatform platform;
    Game game(platform);
    game.Start();
    float windowTop = 0;
    sim::Playback playback = ReadPlayback(script);
    while (!game.Ended()) {
        const std::optional<sim::Input> input = playback.Next();
        if (!input) break;
        sim::Apply(*input, game, windowTop);
    }
    return sim::DumpText(game, windowTop);
}

// The scenarios' whole games, won and lost, play in the window at the
// highest speed to their end: the boxes close by themselves, no tick is
// dropped, and the window's game ends where the simulator's does.
TEST(WindowReplay, WholeGamesPlayToTheSimulatorsEnd) {
    struct Case {
        std::string name;
        std::string time;   // as --verify times it: 2368 and 1652 ticks
        std::string split;  // the last split, still shown at the end
    };
    for (const auto& [name, time, split] :
         {Case{"replay_win", "0:37.00", "Win 0:37.00"}, Case{"replay_lose", "0:25.81", "1-4 0:23.85"}}) {
        SCOPED_TRACE(name);
        const std::string script = ReadFile(std::string(HOPWICK_SCENARIOS_DIR) + "/" + name + ".sim");
        GameWindow window;
        // What the window's game shows and how it ends, in the simulator's form.
        sim::StringSink recorded;
        sim::StringSink shown;
        sim::Recorder recorder(recorded, shown, "test", 0);
        window.RecordTo(&recorder);
        window.PlayReplay(ReadPlayback(script), 16);
        ShowActive(window);
        ASSERT_TRUE(WaitFor([&] { return window.replayOver(); }, 60000));

        EXPECT_EQ(shown.text(), ReadFile(std::string(HOPWICK_SCENARIOS_DIR) + "/" + name + ".out"));
        EXPECT_EQ(sim::DumpText(window.game(), window.WindowTop()), SimulatorsFinalDump(script));
        EXPECT_TRUE(window.isVisible()) << "the last frame stays";
        // The timer at the end of the menu bar.
        const auto* panel = window.findChild<RunPanel*>("runTimer");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->shown().time, time);
        EXPECT_EQ(panel->shown().split, split);
        EXPECT_TRUE(panel->text().contains(QString::fromStdString(time)));
    }
}

// During a replay the game follows the script alone: the keys and the Help
// menu do not reach it, the window top it reads is the script's, a box
// closes by itself, and Escape ends the replay.
TEST(WindowReplay, IsWatchedNotPlayed) {
    GameWindow window;
    window.PlayReplay(ReadPlayback("set Form1.Top 3000\ntick 2\ncall mnuAbout_Click\ntick 100000\n"), 16);
    ShowActive(window);
    QString boxTitle;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) boxTitle = box->windowTitle();
    });
    watch.start(5);

    ASSERT_TRUE(WaitFor([&] { return window.tickCount() > 10; }));
    EXPECT_EQ(boxTitle, "About");
    EXPECT_EQ(window.WindowTop(), 3000.0f);
    EXPECT_FALSE(window.findChild<QAction*>("mnuHTP")->isEnabled());
    EXPECT_FALSE(window.findChild<QAction*>("mnuAbout")->isEnabled());
    QTest::keyPress(&window, Qt::Key_Right);
    EXPECT_EQ(window.game().XSpeed, 0);
    EXPECT_EQ(window.game().scene.Tovik.Picture, PictureId::Tovik);

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return window.replayOver(); }));
    EXPECT_FALSE(window.isVisible());
}

// A run watched from the records (not --play) ends with Escape back to a
// fresh game, and New Game works again afterwards.
TEST(WindowReplay, AWatchEndsWithEscapeBackToAGame) {
    GameWindow window;
    ShowActive(window);
    ASSERT_TRUE(window.controller().PlayReplay("keydown 39\ntick 100000\n", "Records", ReplayEnd::BackToGame));
    ASSERT_TRUE(WaitFor([&] { return window.game().XSpeed == 50; }));
    EXPECT_FALSE(window.findChild<QAction*>("mnuHTP")->isEnabled());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.session().Replaying());
    EXPECT_EQ(window.game().XSpeed, 0) << "a fresh game, no key held";
    const auto ticks = window.tickCount();
    EXPECT_TRUE(WaitFor([&] { return window.tickCount() > ticks + 3; })) << "the game plays";
    QTest::keyPress(&window, Qt::Key_Right);
    EXPECT_EQ(window.game().XSpeed, 50) << "the player's keys play again";
    QTest::keyRelease(&window, Qt::Key_Right);
    EXPECT_TRUE(window.findChild<QAction*>("mnuNewGame")->isEnabled());
}

}  // namespace
}  // namespace hopwick
