// A real session in a real X server, recorded: the game's own window and
// timer, key events between its ticks, the Help menu and its boxes worked
// with real key presses (xdotool), a death, a level change and a window
// moved in level 1-2. The simulator must then print exactly what the
// window's game produced.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "app/SessionFiles.h"
#include "session/Recorder.h"
#include "ui/GameWindow.h"

namespace hopwick {
namespace {

bool Xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Plays level 1-1 as a person would, right after the window's ticks: runs
// into the Wumpet, jumps it on the next life and runs out at the right,
// then stops in level 1-2.
class Player final : public QObject {
public:
    enum class Stage { Start, RunIntoWumpet, JumpWumpet, RunOut, InLevel2 };

    explicit Player(GameWindow& window) : window_(window) { qApp->installEventFilter(this); }
    ~Player() override { qApp->removeEventFilter(this); }

    Stage stage() const { return stage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer || qobject_cast<QTimer*>(watched) == nullptr) return false;
        const std::uint64_t before = window_.tickCount();
        watched->event(event);
        if (window_.tickCount() != before) AfterTicks();
        return true;
    }

private:
    void AfterTicks() {
        const Game& game = window_.game();
        switch (stage_) {
        case Stage::Start:
            QTest::keyPress(&window_, Qt::Key_Right);
            stage_ = Stage::RunIntoWumpet;
            break;
        case Stage::RunIntoWumpet:
            if (game.scene.livesLabel.Caption == "Lives: 2") stage_ = Stage::JumpWumpet;
            break;
        case Stage::JumpWumpet: {
            // From this far off, a running jump clears it.
            const float gap = game.scene.Wumpet.Left - (game.scene.Tovik.Left + game.scene.Tovik.Width);
            if (game.YSpeed != 0 || gap > 1500) break;
            QTest::keyClick(&window_, Qt::Key_Up);
            stage_ = Stage::RunOut;
            break;
        }
        case Stage::RunOut:
            if (game.Form1.Caption != "Level 1-2") break;
            QTest::keyRelease(&window_, Qt::Key_Right);  // on the start floor, before the lava
            stage_ = Stage::InLevel2;
            break;
        case Stage::InLevel2: break;
        }
    }

    GameWindow& window_;
    Stage stage_ = Stage::Start;
};

// Presses Return, as a person would, on each box that opens; notes titles.
class BoxCloser final : public QObject {
public:
    BoxCloser() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box == last_) return;
            // A window manager may keep the keyboard on the main window.
            if (!box->isActiveWindow()) {
                box->activateWindow();
                return;
            }
            last_ = box;
            titles.push_back(box->windowTitle().toStdString());
            Xdotool({"key", "Return"});
        });
        poll_.start(20);
    }

    std::vector<std::string> titles;

private:
    QTimer poll_;
    // The next box may sit where the last one was: a QPointer knows it is gone.
    QPointer<QMessageBox> last_;
};

// Opens the Help menu with Alt+H and chooses its item `downs` rows down
// with Return; `closer` answers the box.
void ChooseHelpItem(GameWindow& window, int downs, const BoxCloser& closer) {
    ShowActive(window);
    const std::size_t boxes = closer.titles.size();
    ASSERT_TRUE(Xdotool({"key", "alt+h"}));
    ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    for (int i = 0; i < downs; ++i) ASSERT_TRUE(Xdotool({"key", "Down"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return closer.titles.size() > boxes && QApplication::activeModalWidget() == nullptr; }));
}

TEST(RecordedSession, ReplaysInTheSimulatorAsItWasPlayed) {
    const std::filesystem::path dir = std::filesystem::path(HOPWICK_WORK_DIR);
    std::filesystem::create_directories(dir);
    const std::string scriptPath = (dir / "session.sim").string();
    RecordingFiles files;
    std::string error;
    ASSERT_TRUE(CreateRecordingFiles(scriptPath, true, files, error)) << error;

    {
        sim::Recorder recorder(files.script, files.expected, "test", std::time(nullptr));
        GameWindow window;
        window.FollowScreenTop();
        window.RecordTo(&recorder);
        window.PlaceOnScreen();
        ShowActive(window);
        BoxCloser closer;  // from the start: a game-over box would end the test, not hang it
        Player player(window);
        ASSERT_TRUE(WaitFor([&] { return player.stage() == Player::Stage::InLevel2; }, 60000))
            << "stuck at stage " << static_cast<int>(player.stage()) << ", "
            << window.game().scene.livesLabel.Caption;

        // The lifts of level 1-2 follow the window's place on the screen.
        const float top = window.WindowTop();
        ASSERT_TRUE(Xdotool({"windowmove", QString::number(window.winId()), "40", "150"}));
        ASSERT_TRUE(WaitFor([&] { return window.WindowTop() != top; }));
        const std::uint64_t moved = window.tickCount();
        ASSERT_TRUE(WaitFor([&] { return window.tickCount() > moved + 64; }));

        ChooseHelpItem(window, 0, closer);  // How To Play
        ChooseHelpItem(window, 1, closer);  // About
        EXPECT_EQ(closer.titles, (std::vector<std::string>{"How To Play", "About"}));
        const std::uint64_t afterBoxes = window.tickCount();
        ASSERT_TRUE(WaitFor([&] { return window.tickCount() > afterBoxes + 32; }));

        window.close();
        recorder.Finish(window.game());
    }
    files.script.Close();
    files.expected.Close();

    const std::string script = ReadFile(scriptPath);
    const std::string expected = ReadFile(sim::ExpectedOutputPath(scriptPath));
    QProcess simulator;
    simulator.start(QStringLiteral(HOPWICK_SIM), {QString::fromStdString(scriptPath)});
    ASSERT_TRUE(simulator.waitForFinished(60000));
    EXPECT_EQ(simulator.readAllStandardError().toStdString(), "");
    EXPECT_EQ(simulator.exitCode(), 0);
    EXPECT_EQ(simulator.readAllStandardOutput().toStdString(), expected);

    // The session holds what it was meant to.
    EXPECT_NE(script.find("\ncall mnuHTP_Click\n"), std::string::npos);
    EXPECT_NE(script.find("\ncall mnuAbout_Click\n"), std::string::npos);
    std::set<std::string> tops;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("set Form1.Top ")) tops.insert(line);
    }
    EXPECT_GE(tops.size(), 2u) << "the window did not move";
    EXPECT_TRUE(expected.starts_with("message \"How To Play\" ")) << expected;
    EXPECT_NE(expected.find("\nmessage \"About\" "), std::string::npos);
    EXPECT_NE(expected.find("\nForm1.Caption \"Level 1-2\"\n"), std::string::npos);
    EXPECT_NE(expected.find("\nlblMessage.Caption \"Lives: 2\"\n"), std::string::npos);
}

}  // namespace
}  // namespace hopwick
