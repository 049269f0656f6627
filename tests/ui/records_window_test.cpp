// The timer, the records and the ghost in the window: Game > Records...
// lists and plays the records, and the ghost is painted see-through.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "app/RecordFiles.h"
#include "support/Scenarios.h"
#include "ui/GameWindow.h"
#include "ui/RecordsDialog.h"
#include "ui/Render.h"
#include "ui/RunPanel.h"

namespace hopwick {
namespace {

// This builds a won run of the given length. Its four splits fall at the quarters, and the last
// split equals the total: 2000 ticks give 500, 1000, 1500 and 2000.
RunRecord Won(std::uint64_t ticks) {
    RunRecord run;
    run.ticks = ticks;
    run.score = "900";
    run.won = true;
    run.date = 1'800'000'000;
    run.splits = {ticks / 4, ticks / 2, ticks * 3 / 4, ticks};
    return run;
}

// A Game menu after Help holds Records...; its dialog lists the records and
// holds the game; Watch plays the run in the window.
TEST(WindowRecords, GameRecordsListsThemAndWatchPlaysTheRun) {
    GameWindow window;
    ShowActive(window);
    const QList<QAction*> menus = window.menuBar()->actions();
    // There are three top-level menus, and the Game menu is the third, after Help.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[2]->menu()->objectName(), "mnuGame");
    EXPECT_EQ(menus[2]->text(), "&Game");
    ASSERT_NE(window.findChild<QAction*>("mnuRecords"), nullptr);

    // One winning run is offered with a script that presses a key and ticks 100 times. The times
    // shown fit 64 ticks a second: 2000 ticks give 31.25 seconds.
    window.records().Offer(Won(2000), "keydown 39\ntick 100\n");
    window.findChild<QAction*>("mnuRecords")->trigger();
    auto* dialog = window.findChild<RecordsDialog*>("records");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
    EXPECT_TRUE(window.session().IsHeld(Hold::Dialog));
    const auto* table = dialog->findChild<QTableWidget*>("recordsTable");
    ASSERT_NE(table, nullptr);
    // A single run fills two rows, since it is both the fastest win and the highest score.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "Fastest win");
    EXPECT_EQ(table->item(0, 1)->text(), "0:31.25");
    EXPECT_EQ(table->item(1, 0)->text(), "Highest score");

    const std::uint64_t ticksBefore = window.tickCount();
    // Watch releases the dialog's hold and starts replaying the run's script in the window.
    dialog->findChild<QPushButton*>("watch")->click();
    EXPECT_FALSE(window.session().IsHeld(Hold::Dialog));
    EXPECT_TRUE(window.session().Replaying());
    ASSERT_TRUE(WaitFor([&] { return window.replayOver(); }));
    // The script's "tick 100" advances the window exactly 100 ticks. 100 / 64 is 1.5625 seconds,
    // which the timer shows as 0:01.56.
    EXPECT_EQ(window.tickCount() - ticksBefore, 100u);
    EXPECT_EQ(window.findChild<RunPanel*>("runTimer")->shown().time, "0:01.56");
}

// The records as the window loads them from damaged files, once it shows:
// what does not verify is set aside, every other record stays listed. With
// HOPWICK_SCREENSHOTS set, each dialog is saved there for a look.
TEST(WindowRecords, DamagedRecordsAreSetAsideAloneOnceTheWindowShows) {
    const std::string bot = ScenarioText("bot_win.sim");
    const std::string lose = ScenarioText("replay_lose.sim");
    struct Case {
        std::string name;
        std::map<std::string, std::string> files;
        std::vector<std::string> rows;
    };
    // Each case lists files written into a fresh records folder and the rows expected afterwards.
    // Damaged cases include a forged index entry, a missing file, an unreadable file, an empty
    // index with only the run files present, and a run file grown to 100 MiB. Only entries that
    // verify become rows, shown as kind, time and score.
    const std::vector<Case> cases = {
        {"forged-index",
         {{"records.index", "hopwick records 1\n"
                            "fastest-win unassisted 1 99999 1800000000 1 won forged.sim\n"
                            "highest-score unassisted 1562 150 1800000000 - won bot.sim\n"},
          {"forged.sim", "call LoadLevel4\nset Boss.Visible false\ntick\n"},
          {"bot.sim", bot}},
         {"Highest score 0:24.40 150"}},
        {"damaged-entries",
         {{"records.index", "hopwick records 1\n"
                            "fastest-win unassisted 2368 7025 1800000000 - won missing.sim\n"
                            "highest-score unassisted 1 9999 1800000000 - lost garbage.sim\n"
                            "fastest-win assisted 1562 150 1800000000 - won bot.sim\n"
                            "highest-score assisted 1652 325 1800000000 - lost lose.sim\n"},
          {"garbage.sim", "\x7f" "ELF garbage\n"},
          {"bot.sim", "# assisted\n" + bot},
          {"lose.sim", lose}},
         {"Fastest win (assisted) 0:24.40 150", "Highest score (assisted) 0:25.81 325"}},
        {"empty-index",
         {{"records.index", ""}, {"fastest-win-1800000000-1562.sim", bot}, {"highest-score-1800000000-1652.sim", lose}},
         {"Fastest win 0:24.40 150", "Highest score 0:25.81 325"}},
        {"huge-run",
         {{"records.index", "hopwick records 1\n"
                            "fastest-win unassisted 1562 150 1800000000 - won huge.sim\n"
                            "highest-score unassisted 1652 325 1800000000 - lost lose.sim\n"},
          {"huge.sim", bot},
          {"lose.sim", lose}},
         {"Highest score 0:25.81 325"}},
    };
    const char* screenshots = std::getenv("HOPWICK_SCREENSHOTS");
    for (const Case& c : cases) {
        // The folder name carries the process id and the case name, so concurrent runs and
        // successive cases do not share files. Any leftover folder is removed first.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("hopwick-window-records-" + std::to_string(::getpid()) + c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The files are written in binary mode, so the text lands byte for byte.
        for (const auto& [name, text] : c.files) std::ofstream(folder / name, std::ios::binary) << text;
        // resize_file extends the copy of the bot script to 100 MiB, padding its end with zero
        // bytes.
        if (c.name == "huge-run") std::filesystem::resize_file(folder / "huge.sim", 100 * 1024 * 1024);

        RecordFiles files(folder);
        GameWindow window;
        window.KeepRecordsIn(files);
        // Loading is deferred until the window shows, so nothing can have been set aside yet.
        EXPECT_TRUE(window.records().records().setAside().empty()) << "nothing is read before the window shows";
        ShowActive(window);
        // Said in the note beside the menus.
        const auto* note = window.findChild<QLabel*>("fileNote");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(WaitFor([&] { return note->isVisible(); })) << c.name;
        // A file problem must appear only as the note; no message box is opened.
        EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
        if (screenshots != nullptr) window.grab().save(QString::fromStdString(std::string(screenshots) + "/window-" + c.name + ".png"));

        window.findChild<QAction*>("mnuRecords")->trigger();
        auto* dialog = window.findChild<RecordsDialog*>("records");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitFor([&] { return dialog->isVisible(); }));
        const auto* table = dialog->findChild<QTableWidget*>("recordsTable");
        std::vector<std::string> rows;
        // If the table is missing, rows stays empty and the comparison below reports the mismatch
        // instead of crashing.
        for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
            rows.push_back(table->item(row, 0)->text().toStdString() + ' ' + table->item(row, 1)->text().toStdString() +
                           ' ' + table->item(row, 2)->text().toStdString());
        }
        EXPECT_EQ(rows, c.rows) << c.name;
        if (screenshots != nullptr) dialog->grab().save(QString::fromStdString(std::string(screenshots) + "/records-" + c.name + ".png"));
        // The dialog and the window are closed and the folder removed before the next case builds
        // its own.
        dialog->close();
        window.close();
        std::filesystem::remove_all(folder);
    }
}

// A damaged file of the player's is a note beside the menus, its problems in
// full on pointing at it, and no box.
TEST(WindowRecords, ADamagedFileIsANoteBesideTheMenus) {
    GameWindow window;
    // The problem is noted before the settings are used and before the window shows. The note
    // carries a general sentence, and the detailed text goes into its tool tip.
    window.controller().NoteFileProblem(PlayerFile::Settings, "the settings s have faults");
    window.UseSettings(Settings{});
    ShowActive(window);
    const auto* note = window.findChild<QLabel*>("fileNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Your settings file has faults: the defaults stand in");
    EXPECT_EQ(note->toolTip(), "the settings s have faults");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(window.findChild<RunPanel*>("runTimer")->isVisible()) << "beside the timer";
    EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}

// The ghost is composed in level 1-4 when both games are there, and the
// painter draws an operation's opacity: 40 % of the picture over white.
TEST(WindowRecords, TheGhostIsPaintedSeeThrough) {
    // Ticking is off, so only the explicit Advance call below moves the session.
    GameWindow window(GameWindow::Ticking::Off);
    std::string error;
    // The ghost races a script that loads level 4 and runs 2000 ticks; the window's own game is
    // moved to level 4 to match.
    ASSERT_TRUE(window.ghost().Race("call LoadLevel4\ntick 2000\n", error)) << error;
    window.game().LoadLevel4();
    // The window is never shown here, so its Hidden hold is lifted by hand before advancing.
    window.session().SetHeld(Hold::Hidden, false);
    window.session().Advance(0);
    const Frame& composed = window.session().Compose(0);
    const auto ghost = std::find_if(composed.ops.begin(), composed.ops.end(),
                                    [](const DrawOp& op) { return op.object == kGhostObject; });
    ASSERT_NE(ghost, composed.ops.end());
    EXPECT_EQ(ghost->opacity, kGhostOpacity);

    // This paints a white 64 x 64 square, then the ghost's picture over it at the given opacity,
    // at scale 1 so the boxes map one to one onto pixels.
    const auto paint = [&](std::int32_t opacity) {
        Frame frame;
        DrawOp white;
        white.box = {0, 0, 64, 64};
        white.fill = 0xFFFFFF;
        DrawOp picture = *ghost;
        picture.box = {0, 0, ghost->box.width, ghost->box.height};
        picture.opacity = opacity;
        frame.ops = {white, picture};
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        ScenePainter().Draw(painter, frame, ViewPlacement{0, 0, 64, 64, 1});
        return image;
    };
    // An opacity of 100 paints the picture solid, which serves as the reference.
    const QImage solid = paint(100);
    const QImage seeThrough = paint(kGhostOpacity);
    int compared = 0;
    for (int y = 0; y < ghost->box.height; ++y) {
        for (int x = 0; x < ghost->box.width; ++x) {
            const QColor full = solid.pixelColor(x, y);
            // Pixels that are white even when painted solid are skipped, because a blend over
            // white would leave them unchanged and prove nothing.
            if (full == Qt::white) continue;
            const QColor shown = seeThrough.pixelColor(x, y);
            // At 40 % over white, the red channel is 60 % of 255 plus 40 % of the picture's red. A
            // black pixel, for example, shows 153. The tolerance of 3 allows for rounding.
            EXPECT_NEAR(shown.red(), 255 * 0.6 + full.red() * 0.4, 3) << x << ", " << y;
            ++compared;
        }
    }
    // Requiring more than 100 compared pixels keeps the test from passing on an almost empty
    // picture.
    EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace hopwick
