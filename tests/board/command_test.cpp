// hopwick-board's command line: its usage and statuses, the operators'
// commands while the board serves, and reverify under changed rules.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "BoardProcess.h"
#include "BoardTestSupport.h"
#include "support/Scenarios.h"

namespace hopwick::board {
namespace {

using Json = nlohmann::json;

// Parses with exceptions turned off, so a body that is not JSON yields a discarded value instead
// of throwing out of the test.
Json GetJson(unsigned short port, const std::string& target) {
    const HttpAnswer answer = Get(port, target);
    return Json::parse(answer.body, nullptr, false);
}

// Waits until the run is no longer queued.
Json Settled(unsigned short port, RunId id) {
    // Polls at most 200 times with 25 ms between tries, about five seconds of waiting plus the
    // requests' own time.
    for (int i = 0; i < 200; ++i) {
        const Json run = GetJson(port, "/api/runs/" + std::to_string(id));
        if (run["status"] != "queued") return run;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // A run still queued after every try gives a null JSON value, so the caller's expectations
    // fail rather than the test hanging.
    return {};
}

// Usage errors are expected to end with status 2 and failures while running (here an unopenable
// database) with 1; help and version end with 0.
TEST(BoardCommands, UsageVersionAndStatuses) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "Usage: hopwick-board COMMAND [OPTIONS]\n", ""},
        {{"--version"}, 0, "hopwick-board 1.0.0\n", ""},
        {{}, 2, "", "hopwick-board: a command is needed (hopwick-board --help lists them)\n"},
        {{"launch"}, 2, "", "hopwick-board: no command launch (hopwick-board --help lists them)\n"},
        {{"serve", "--port", "1"}, 2, "", "hopwick-board: serve has no option --port\n"},
        {{"serve", "--db"}, 2, "", "hopwick-board: --db needs a value\n"},
        {{"serve", "--db", "a", "--db", "b"}, 2, "", "hopwick-board: --db is given twice\n"},
        {{"remove", "1"}, 2, "", "hopwick-board: remove needs --reason TEXT\n"},
        {{"ban"}, 2, "", "hopwick-board: ban takes 1 name(s), not 0\n"},
        {{"serve", "--listen", "nowhere"}, 2, "", "hopwick-board: --listen takes ADDRESS:PORT, not nowhere\n"},
        {{"list", "--db", "/nonexistent-folder/b.db"}, 1, "", ""},
    };
    for (const auto& c : cases) {
        const CommandResult result = RunBoard(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // Standard output is matched only as a prefix, since help goes on past its first line.
        EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
        // The last case's message is not pinned, only its status, so an empty expectation skips
        // the stderr check.
        if (!c.err.empty()) {
            EXPECT_EQ(result.err, c.err);
        }
    }
}

// The running board already holds the port, so a second serve on the same address must fail with
// status 1 and name the address.
TEST(BoardCommands, ServeEndsOnSignalsAndSaysWhenItCannotListen) {
    TempDir dir;
    const std::string db = (dir.path() / "board.db").string();
    BoardProcess board(db);
    const CommandResult taken =
        RunBoard({"serve", "--listen", "127.0.0.1:" + std::to_string(board.port()), "--db", db});
    EXPECT_EQ(taken.status, 1);
    EXPECT_NE(taken.err.find("cannot listen on 127.0.0.1:"), std::string::npos) << taken.err;
    // 143 is 128 plus 15, SIGTERM's number on Linux, the status form for a process ended by that
    // signal.
    EXPECT_EQ(board.Stop(SIGTERM), 143);
}

TEST(BoardCommands, OperatorsWorkWhileTheBoardServes) {
    TempDir dir;
    const std::string db = (dir.path() / "board.db").string();
    // The allowed origin given here is checked later in the board's CORS answer header.
    BoardProcess board(db, {"--submit-rate", "0", "--allow-origin", "https://portal.example"});
    const Json ann = Json::parse(Post(board.port(), "/api/runs?name=Ann", ScenarioText("replay_win.sim")).body);
    const Json bob = Json::parse(Post(board.port(), "/api/runs?name=Bob", ScenarioText("bot_win.sim")).body);
    // Ids follow submission order, Ann 1 and Bob 2; Bob's 0:24.40 beats Ann's 0:37.00, so Bob
    // ranks 1. Each run is waited for before its rank is read.
    EXPECT_EQ(Settled(board.port(), 2)["rank"], 1);
    EXPECT_EQ(Settled(board.port(), 1)["rank"], 2);

    // The command runs as its own process against the database the board is serving, one
    // tab-separated line per run in id order.
    const CommandResult list = RunBoard({"list", "--db", db});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "1\tAnn\tverified\t0:37.00\tunassisted\trules=1\t\n"
                        "2\tBob\tverified\t0:24.40\tunassisted\trules=1\t\n");

    // The removal is made from the command line, yet the serving board's API reports its reason.
    EXPECT_EQ(RunBoard({"remove", "2", "--reason", "made by a program", "--db", db}).status, 0);
    EXPECT_EQ(GetJson(board.port(), "/api/runs/2")["removed"], "made by a program");
    // "ann" finds Ann, so the lookup ignores case; "BOB" then fails with status 1 because it would
    // clash with the existing bob.
    EXPECT_EQ(RunBoard({"rename", "ann", "Anna", "--db", db}).status, 0);
    EXPECT_EQ(RunBoard({"rename", "Anna", "BOB", "--db", db}).status, 1);
    // The new token is read as the first 64 characters of the command's output.
    const CommandResult token = RunBoard({"reset-token", "anna", "--db", db});
    EXPECT_EQ(token.status, 0);
    // After the reset, the token Ann first received is refused with 403 and the printed one is
    // accepted with 202.
    EXPECT_EQ(Post(board.port(), "/api/runs?name=Anna", "tick 1\n", ann["token"]).status, 403);
    EXPECT_EQ(Post(board.port(), "/api/runs?name=Anna", "tick 1\n", token.out.substr(0, 64)).status, 202);
    // Once banned, Bob's own token still gets the "banned" error.
    EXPECT_EQ(RunBoard({"ban", "bob", "--db", db}).status, 0);
    EXPECT_EQ(Json::parse(Post(board.port(), "/api/runs?name=Bob", "tick 2\n", bob["token"]).body)["error"], "banned");
    // Banning a name no player has ends with status 1.
    EXPECT_EQ(RunBoard({"ban", "nobody", "--db", db}).status, 1);

    // The cache of a board lasts at most a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // With Bob's run removed and Bob banned, only Anna's run is on the board.
    const HttpAnswer answer = Get(board.port(), "/api/boards/unassisted");
    EXPECT_EQ(answer.headers.at("access-control-allow-origin"), "https://portal.example");
    const Json top = Json::parse(answer.body)["runs"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["name"], "Anna");

    // An export imported elsewhere answers the same.
    Settled(board.port(), 3);
    // Run 3, Anna's "tick 1" post, is let settle first so the export holds no queued run that
    // would change afterwards.
    const CommandResult exported = RunBoard({"export", "--db", db});
    ASSERT_EQ(exported.status, 0);
    const std::string copy = (dir.path() / "copy.db").string();
    // The export text is handed to import as its input, into a new database file.
    const CommandResult imported = RunBoard({"import", "--db", copy}, exported.out);
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Exporting the copy must give the very same text, so the round trip loses nothing.
    EXPECT_EQ(RunBoard({"export", "--db", copy}).out, exported.out);
    // Malformed input makes import end with status 1.
    EXPECT_EQ(RunBoard({"import", "--db", copy}, "{bad json\n").status, 1);
    // A second board serves the copy; each listed endpoint must answer byte for byte as the
    // original board does.
    BoardProcess moved(copy);
    for (const std::string target : {"/api/runs/1", "/api/runs/2", "/api/runs/3", "/api/boards/unassisted",
                                     "/api/boards/unassisted/level-2", "/api/players/anna"}) {
        EXPECT_EQ(Get(moved.port(), target).body, Get(board.port(), target).body) << target;
    }
}

TEST(BoardCommands, ReverifyUnderChangedRulesKeepsTheOldBoard) {
    // HOPWICK_BOARD_VARIANT names a build of the board with changed rules; when it is empty the
    // test is skipped.
    if (std::string(HOPWICK_BOARD_VARIANT).empty()) GTEST_SKIP() << "no build with changed rules here";
    TempDir dir;
    const std::string db = (dir.path() / "board.db").string();
    {
        // This board lives only inside the block, so it has stopped before the later reverify
        // commands and boards open the file.
        BoardProcess board(db, {"--submit-rate", "0"});
        Post(board.port(), "/api/runs?name=Ann", ScenarioText("replay_win.sim"));
        // Bob's inputs are a short right-arrow press, not a win.
        Post(board.port(), "/api/runs?name=Bob", "keydown 39\ntick 10\n");
        EXPECT_EQ(Settled(board.port(), 1)["rank"], 1);
        Settled(board.port(), 2);
        // Reverify with the same rules changes nothing.
        const CommandResult same = RunBoard({"reverify", "--db", db});
        // Reverifying under the rules the runs already have counts both runs and reports none
        // changed.
        EXPECT_EQ(same.out, "2 runs verified again under rules 1: 0 changed and kept on their old rules' boards\n");
    }
    // The temporary board lives only for this one request, so Bob's date is read before the
    // variant reverifies.
    const Json before = Json::parse(Get(BoardProcess(db).port(), "/api/runs/2").body);
    // The third argument runs the variant build, whose rules are number 2.
    const CommandResult reverified = RunBoard({"reverify", "--db", db}, "", HOPWICK_BOARD_VARIANT);
    EXPECT_EQ(reverified.status, 0) << reverified.err;
    // One of the two runs changed: Ann's, whose score differs under rules 2 as the checks below
    // show.
    EXPECT_EQ(reverified.out, "2 runs verified again under rules 2: 1 changed and kept on their old rules' boards\n");

    BoardProcess board(db);
    const Json ann = GetJson(board.port(), "/api/runs/1");
    // Ann's run now carries rules 2 with its new score and still ranks 1.
    EXPECT_EQ(ann["rules"], 2);
    EXPECT_EQ(ann["score"], "14050");
    EXPECT_EQ(ann["rank"], 1);
    const Json current = GetJson(board.port(), "/api/boards/unassisted");
    EXPECT_EQ(current["rules"], 2);
    EXPECT_EQ(current["runs"][0]["score"], "14050");
    // Asking for rules=1 gives the old board, which still lists Ann's rules-1 score of 7025 and
    // reports 2 as current_rules.
    const Json old = GetJson(board.port(), "/api/boards/unassisted?rules=1");
    EXPECT_EQ(old["rules"], 1);
    EXPECT_EQ(old["current_rules"], 2);
    EXPECT_EQ(old["runs"][0]["score"], "7025");
    // Bob's line did not change: carried over with its date.
    const Json bob = GetJson(board.port(), "/api/runs/2");
    // Bob's run moves to rules 2 but keeps the date it had before reverifying.
    EXPECT_EQ(bob["rules"], 2);
    EXPECT_EQ(bob["date"], before["date"]);
}

}  // namespace
}  // namespace hopwick::board
