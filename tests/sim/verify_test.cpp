#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "script/Run.h"
#include "script/Simulator.h"
#include "script/Verify.h"
#include "support/Scenarios.h"
#include "support/SimulatorRun.h"

namespace hopwick::sim {
namespace {


TEST(GameTime, IsMinutesSecondsAndHundredthsRoundedDown) {
    struct Case {
        std::uint64_t ticks;
        std::string_view shown;
    };
    for (const Case& c : {Case{0, "0:00.00"}, Case{1, "0:00.01"}, Case{63, "0:00.98"}, Case{64, "0:01.00"},
                          Case{64 * 61 + 32, "1:01.50"}, Case{64 * 600, "10:00.00"}}) {
        EXPECT_EQ(GameTime(c.ticks), c.shown) << c.ticks;
    }
}

// The checked-in replays give the line the manual documents, exactly.
TEST(Verify, ReplaysGiveTheirLine) {
    struct Case {
        std::string_view script;
        std::string_view line;
    };
    for (const Case& c : {
             Case{"replay_win.sim",
                  "won ticks=2368 splits=538,950,1333,2368 score=7025 lives=3 assisted=no dump=6dbe298733912873"},
             Case{"replay_lose.sim",
                  "lost ticks=1652 splits=552,1169,1527 score=325 lives=0 assisted=no dump=340cb7d453b6dd57"},
         }) {
        const SimulatorRun run = RunVerify(ScenarioText(c.script));
        EXPECT_EQ(run.status, kExitOk) << c.script;
        EXPECT_EQ(run.out, std::string(c.line) + "\n") << c.script;
        EXPECT_EQ(run.err, "") << c.script;
    }
}

TEST(Verify, TellsHowAGameEndedOrWhereItStands) {
    struct Case {
        std::string_view script;
        std::string_view start;
    };
    for (const Case& c : {
             Case{"", "running ticks=0 splits=- score=0 lives=3 assisted=no dump="},
             Case{"tick 10\nget Tovik.Top\ndump\n", "running ticks=10 splits=- score=0 lives=3 assisted=no dump="},
             Case{"tick 3\ncall mnuHTP_Click\ncall mnuExit_Click\ntick 5\n", "exited ticks=3 splits=- "},
             Case{"# assisted at game speed 50 %\ntick\n", "running ticks=1 splits=- score=0 lives=3 assisted=yes "},
             Case{"set Form1.Top 1200\nkeydown 39\ntick 2\n", "running ticks=2 "},
         }) {
        const SimulatorRun run = RunVerify(std::string(c.script));
        EXPECT_EQ(run.status, kExitOk) << c.script;
        EXPECT_TRUE(run.out.starts_with(c.start)) << c.script << " gave " << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// The hash is of the bytes dump prints at the end.
TEST(Verify, HashesTheFinalDump) {
    const SimulatorRun run = RunVerify("tick 7\n");
    std::ostringstream dump;
    RunScript(*std::make_unique<std::istringstream>("tick 7\ndump\n"), dump, dump);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(dump.str())));
    EXPECT_TRUE(run.out.ends_with(std::string(" dump=") + hex + "\n")) << run.out;
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(Verify, RefusesWhatAPlayerCannotDo) {
    struct Case {
        std::string_view script;
        int status;
        std::string_view err;
    };
    for (const Case& c : {
             Case{"tick\nset lblScore.Caption \"99999\"\n", kExitNotARun,
                  "hopwick-sim: not a run: line 2: a player cannot set lblScore.Caption\n"},
             Case{"call LoadLevel4\n", kExitNotARun,
                  "hopwick-sim: not a run: line 1: a player cannot call LoadLevel4\n"},
             Case{"tick\n\nrender a.png\n", kExitNotARun, "hopwick-sim: not a run: line 3: a player cannot render\n"},
             Case{"tick\nhop 3\n", kExitError, "hopwick-sim: line 2: unknown command"},
             Case{"tick x\n", kExitError, "hopwick-sim: line 1: "},
         }) {
        const SimulatorRun run = RunVerify(std::string(c.script));
        EXPECT_EQ(run.status, c.status) << c.script;
        EXPECT_EQ(run.out, "") << c.script;
        EXPECT_TRUE(run.err.starts_with(c.err)) << c.script << " gave " << run.err;
    }
}

}  // namespace
}  // namespace hopwick::sim
