/*
 * Tests the verifier: how GameTime shows ticks, the one-line result for finished and unfinished
 * runs, claims read from comment lines, the hash of the final dump, the scripts it refuses with
 * their status and message, and the size limit. Most cases go through RunVerify and check its
 * status and both output streams; the last test calls Verify directly, as a server does.
 */
#include <gtest/gtest.h>

#include <algorithm>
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


// The cases fix 64 ticks to a second: 63 ticks are 0.984 s and show as 0:00.98, and 64 × 61 + 32 =
// 3936 ticks are 61.5 s, shown as 1:01.50.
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

// The checked-in runs give the line the manual documents, exactly.
TEST(Verify, RunsGiveTheirLine) {
    struct Case {
        std::string_view script;
        std::string_view line;
    };
    for (const Case& c : {
             Case{"replay_win.sim",
                  "won ticks=2368 splits=538,950,1333,2368 score=7025 lives=3 claims=- dump=6dbe298733912873 rules=1"},
             Case{"replay_lose.sim",
                  "lost ticks=1652 splits=552,1169,1527 score=325 lives=0 claims=- dump=340cb7d453b6dd57 rules=1"},
             // Found by a program; nothing in its inputs tells it from a player.
             Case{"bot_win.sim",
                  "won ticks=1562 splits=332,690,1048,1562 score=150 lives=3 claims=- dump=3b9c216def3cf741 rules=1"},
         }) {
        // Each line must match to the byte, newline included, with nothing on standard error.
        const SimulatorRun run = RunVerify(ScenarioText(c.script));
        EXPECT_EQ(run.status, kExitOk) << c.script;
        EXPECT_EQ(run.out, std::string(c.line) + "\n") << c.script;
        EXPECT_EQ(run.err, "") << c.script;
    }
}

TEST(Verify, TellsHowAGameEndedOrWhereItStands) {
    struct Case {
        std::string script;
        std::string_view start;
    };
    for (const Case& c : {
             // Only the start of each line is compared, so the dump hash of these short runs is
             // not pinned; an empty script is a run of zero ticks still going.
             Case{"", "running ticks=0 splits=- score=0 lives=3 claims=- dump="},
             Case{"tick 10\nget Tovik.Top\ndump\n", "running ticks=10 splits=- score=0 lives=3 claims=- dump="},
             // Only comments and blank lines may follow the end.
             Case{"tick 3\ncall mnuHTP_Click\ncall mnuExit_Click\n# bye\n\n \t\n", "exited ticks=3 splits=- "},
             Case{ScenarioText("replay_lose.sim") + "\n# the end\n", "lost ticks=1652 "},
             Case{"set Form1.Top 1200\nkeydown 39\ntick 2\n", "running ticks=2 "},
         }) {
        const SimulatorRun run = RunVerify(c.script);
        EXPECT_EQ(run.status, kExitOk) << c.script;
        EXPECT_TRUE(run.out.starts_with(c.start)) << c.script << " gave " << run.out;
        // Every line ends with the same rules field, whatever the outcome.
        EXPECT_TRUE(run.out.ends_with(" rules=1\n")) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// Claims are the script's word: they change nothing else in the line.
TEST(Verify, ReportsWhatTheScriptClaims) {
    struct Case {
        std::string_view comments;
        std::string_view claims;
    };
    // A claim counts only when its word follows "# " and then ends the line or meets a space, so
    // "#assisted", "# assistedly" and "# tool-assisted-ish" claim nothing; claims are listed once
    // each in one fixed order, although each comment here appears twice and in either order.
    for (const Case& c : {
             Case{"", "claims=-"},
             Case{"# assisted at game speed 50 %\n", "claims=assisted"},
             Case{"# tool-assisted\n", "claims=tool-assisted"},
             Case{"# tool-assisted by a search\n# assisted\n", "claims=assisted,tool-assisted"},
             Case{"# assistedly\n#assisted\n# tool-assisted-ish\n", "claims=-"},
         }) {
        // A claim counts wherever its line is, after the end too.
        const std::string script = std::string(c.comments) + ScenarioText("bot_win.sim") + std::string(c.comments);
        // Comments after the end of the game are allowed, so appending them does not refuse the
        // run.
        const SimulatorRun run = RunVerify(script);
        EXPECT_EQ(run.out, "won ticks=1562 splits=332,690,1048,1562 score=150 lives=3 " + std::string(c.claims) +
                               " dump=3b9c216def3cf741 rules=1\n")
            << c.comments << run.err;
    }
}

// The hash is of the bytes dump prints at the end.
TEST(Verify, HashesTheFinalDump) {
    // The verifier's line for "tick 7" must carry the hash of exactly what RunScript prints when a
    // dump follows the same ticks, standard error included.
    const SimulatorRun run = RunVerify("tick 7\n");
    std::ostringstream dump;
    RunScript(*std::make_unique<std::istringstream>("tick 7\ndump\n"), dump, dump);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(dump.str())));
    EXPECT_TRUE(run.out.ends_with(std::string(" dump=") + hex + " rules=1\n")) << run.out;
    // The standard FNV-1a 64-bit check values: the empty string gives the offset basis.
    EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
}

// kExitNotARun is for scripts that parse but do what a player could not, kExitError for scripts
// that do not parse; standard output stays empty on refusal, and only the start of each message is
// compared.
TEST(Verify, RefusesWhatAPlayerCannotDo) {
    struct Case {
        std::string script;
        int status;
        std::string err;
    };
    const std::string won = ScenarioText("replay_win.sim");
    // A line's number after the won replay is the replay's newline count plus its place after it,
    // so "dump", third after the comment and blank line, is the one refused.
    const auto afterWon = [&](int line) {
        return "hopwick-sim: not a run: line " + std::to_string(std::count(won.begin(), won.end(), '\n') + line) +
               ": a line after the end of the game\n";
    };
    // 16777216 is 2^24, the largest range in which a float holds every whole number; 0.5 is not
    // whole and 3.4e38 lies beyond it.
    const std::string top = "a window top is a whole number from -16777216 to 16777216\n";
    for (const Case& c : {
             Case{"tick\nset lblScore.Caption \"99999\"\n", kExitNotARun,
                  "hopwick-sim: not a run: line 2: a player cannot set lblScore.Caption\n"},
             Case{"call LoadLevel4\n", kExitNotARun,
                  "hopwick-sim: not a run: line 1: a player cannot call LoadLevel4\n"},
             Case{"tick\n\nrender a.png\n", kExitNotARun, "hopwick-sim: not a run: line 3: a player cannot render\n"},
             Case{"tick\nhop 3\n", kExitError, "hopwick-sim: line 2: unknown command"},
             Case{"tick x\n", kExitError, "hopwick-sim: line 1: "},
             // A run ends where the game ends, whatever follows.
             Case{won + "# fine\n\ndump\n", kExitNotARun, afterWon(3)},
             Case{won + "\xff\xfe\n", kExitNotARun, afterWon(1)},
             Case{"call mnuExit_Click\ntick\n", kExitNotARun, "hopwick-sim: not a run: line 2: a line after the end"},
             // An hour of game time at most, counted over the lines before
             // any runs: these would run for ever, or for hours.
             Case{"tick 18446744073709551615\n", kExitNotARun,
                  "hopwick-sim: not a run: line 1: longer than an hour of game time (230400 ticks)\n"},
             Case{"tick 230000\nkeydown 39\ntick 400\ntick\ntick 99999999999\n", kExitNotARun,
                  "hopwick-sim: not a run: line 4: longer than an hour"},
             // Whole twips only, within a float's whole numbers.
             Case{"set Form1.Top 0.5\n", kExitNotARun, "hopwick-sim: not a run: line 1: " + top},
             Case{"set Form1.Top 3.4e38\n", kExitNotARun, "hopwick-sim: not a run: line 1: " + top},
             Case{"tick\nset Form1.Top 16777217\n", kExitNotARun, "hopwick-sim: not a run: line 2: " + top},
             Case{"set Form1.Top -16777217\n", kExitNotARun, "hopwick-sim: not a run: line 1: " + top},
         }) {
        const SimulatorRun run = RunVerify(c.script);
        EXPECT_EQ(run.status, c.status) << c.script.substr(0, 100);
        EXPECT_EQ(run.out, "") << c.script.substr(0, 100);
        EXPECT_TRUE(run.err.starts_with(c.err)) << c.script.substr(0, 100) << " gave " << run.err;
    }
}

TEST(Verify, TakesAWindowTopAsAPlayersWindowGivesIt) {
    // "-0" must give the same line as "0", and both ends of the range and a negative top must be
    // accepted.
    const std::string zero = RunVerify("set Form1.Top 0\ntick 3\n").out;
    EXPECT_EQ(RunVerify("set Form1.Top -0\ntick 3\n").out, zero) << "-0 is 0";
    for (const std::string_view top : {"16777216", "-16777216", "-15"}) {
        const SimulatorRun run = RunVerify("set Form1.Top " + std::string(top) + "\ntick 3\n");
        EXPECT_EQ(run.status, kExitOk) << top << run.err;
    }
}

// The page's replay limit: a larger script is refused before it is read.
TEST(Verify, TakesScriptsOfUpTo4MiB) {
    const std::string run = "tick\n";
    std::string padding;
    while (padding.size() < kLargestRunBytes - run.size()) padding += "# " + std::string(1000, 'x') + "\n";
    padding.resize(kLargestRunBytes - run.size() - 1);
    padding += '\n';
    ASSERT_EQ((padding + run).size(), 4U * 1024 * 1024);
    EXPECT_EQ(RunVerify(padding + run).status, kExitOk);
    // One byte more, a space before "tick", is refused by size alone.
    const SimulatorRun larger = RunVerify(padding + " " + run);
    EXPECT_EQ(larger.status, kExitNotARun);
    EXPECT_EQ(larger.err, "hopwick-sim: not a run: larger than 4 MiB (4194304 bytes)\n");
}

// The entry a server calls for run after run in its own process.
TEST(Verify, GivesTheRunItselfToAProgram) {
    // Two rounds in one process must give the same verdict, as a server calls Verify again and
    // again.
    for (int round = 0; round < 2; ++round) {
        const Verdict verdict = Verify(ScenarioText("replay_win.sim") + "# assisted\n");
        ASSERT_TRUE(verdict.run) << verdict.error;
        EXPECT_EQ(verdict.status, kExitOk);
        EXPECT_EQ(verdict.run->outcome, RunOutcome::Won);
        EXPECT_EQ(verdict.run->ticks, 2368U);
        EXPECT_EQ(verdict.run->splits, (std::vector<std::uint64_t>{538, 950, 1333, 2368}));
        EXPECT_EQ(verdict.run->score, "7025");
        EXPECT_EQ(verdict.run->claims, (RunClaims{.assisted = true}));
        EXPECT_EQ(VerifyLine(*verdict.run),
                  "won ticks=2368 splits=538,950,1333,2368 score=7025 lives=3 claims=assisted dump=6dbe298733912873 "
                  "rules=1");
    }
    const Verdict refused = Verify("call LoadLevel4\n");
    EXPECT_EQ(refused.status, kExitNotARun);
    EXPECT_FALSE(refused.run);
    // The error carries no trailing newline; the standalone verifier adds one when it prints it.
    EXPECT_EQ(refused.error, "hopwick-sim: not a run: line 1: a player cannot call LoadLevel4");
}

}  // namespace
}  // namespace hopwick::sim
