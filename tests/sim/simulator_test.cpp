/*
 * Drives the simulator end to end through RunSimulator and RunScript, checking what each script
 * prints on standard output and standard error and the status it ends with. The tests run from
 * plain commands (tick, get, set, keydown, call, dump, render) through the way input is read and
 * output is flushed, to the way each kind of bad line is reported. Two small stream buffers stand
 * in for a pipe and for an input fed line by line, so the order of output against reading can be
 * seen. A render function passed in plays the painter. Each error must be a single line naming the
 * script line, and nothing after that line is run.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "script/Simulator.h"
#include "support/SimulatorRun.h"

namespace hopwick::sim {
namespace {


// Splits the text at each newline. A last line without a newline is still kept, and getline
// removes only the '\n', so a '\r' before it would stay.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An error is one line on standard error naming the line of the script.
void ExpectError(const SimulatorRun& run, int line) {
    EXPECT_EQ(run.status, kExitError);
    const std::string prefix = "hopwick-sim: line " + std::to_string(line) + ": ";
    EXPECT_TRUE(run.err.starts_with(prefix)) << run.err;
    // At least one character of reason plus the newline must follow the prefix, so an empty reason
    // fails here.
    EXPECT_GT(run.err.size(), prefix.size() + 1) << "no reason given";
    // The first newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST(SimRun, FirstTickPutsThePlayerOnTheGround) {
    // Comment lines print nothing, so the output holds only the two answers.
    const SimulatorRun run = RunSimulator("# the first tick puts the small player on the ground\ntick\nget Tovik.Top\nget YSpeed\n");
    // Each get prints the target, a space and the value in its printed form; after one tick the
    // player rests at Top 4425 with no vertical speed.
    EXPECT_EQ(run.out, "Tovik.Top 4425\nYSpeed 0\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, kExitOk);
}

TEST(SimRun, TickCountsDefaultToOneAndMayBeZero) {
    // tick 0 leaves FireYSpeed at 0, a bare tick runs one step and tick 3 runs three more, giving
    // 0, 1 and then 4.
    EXPECT_EQ(RunSimulator("tick 0\nget FireYSpeed\ntick\nget FireYSpeed\ntick 3\nget FireYSpeed\n").out,
              "FireYSpeed 0\nFireYSpeed 1\nFireYSpeed 4\n");
}

TEST(SimRun, KeysReachTheGame) {
    // keydown 0 and keyup 65535 are the two ends of the key range; they are accepted and print
    // nothing, while 65536 and -1 are refused in the error cases.
    const SimulatorRun run = RunSimulator("keydown 39\nget XSpeed\nget Tovik.Picture\nkeyup 39\nget XSpeed\nkeydown 0\nkeyup 65535\n");
    EXPECT_EQ(run.out, "XSpeed 50\nTovik.Picture TovikRight\nXSpeed 0\n");
    EXPECT_EQ(run.status, kExitOk);
}

TEST(SimRun, CallKnowsEveryProcedureOfTheGame) {
    // Every procedure a script may call; only the boxes print anything.
    const char* const names[] = {
        "Form_Load", "Timer1_Timer", "CheckLevelEnd", "MoveLifts", "CheckFloors", "CheckBlocks",
        "CheckQuestionBlocks", "CheckMovingBlocks", "CheckMushroom", "CheckFireFlower", "CheckLava", "CheckWumpet",
        "CheckZorbin", "FireballHitsWumpet", "FireballHitsZorbin", "FireballFloors", "FireballBlocks",
        "FireballGoldBlocks", "FireballHitsBoss", "CheckBossAttack", "CheckBoss", "KillWumpet", "KillZorbin",
        "HitBoss", "LoadLevel1", "LoadLevel2", "LoadLevel3", "LoadLevel4", "HideBlocks", "HideQuestionBlocks",
        "HideEnemies", "HidePowerUps", "HideMovingBlocks", "LoseLife", "mnuHTP_Click", "mnuAbout_Click",
    };
    std::string script;
    // Each name becomes its own call line. The script closes with mnuExit_Click, so the output
    // must end in its "end" line, and the leading newline in the check needs something printed
    // before it, such as the boxes of the menu procedures.
    for (const char* name : names) script += "call " + std::string(name) + "\n";
    const SimulatorRun run = RunSimulator(script + "call mnuExit_Click\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.ends_with("\nend\n")) << run.out;
}

TEST(SimRun, MessageBoxesArePrintedWithEscapes) {
    // A message box prints as the word message, the quoted title and the quoted text, with CR and
    // LF written as the escapes \r and \n so one box stays on one output line.
    EXPECT_EQ(RunSimulator("call mnuAbout_Click\n").out, "message \"About\" \"Hopwick\\r\\nBy: Orlan Vesk\"\n");
    const SimulatorRun howToPlay = RunSimulator("call mnuHTP_Click\n");
    // Only the two ends of the long how-to-play text are checked: enough to show the title, the
    // escaped line breaks and the closing quote.
    EXPECT_TRUE(howToPlay.out.starts_with(R"(message "How To Play" "Objective of Game:\r\n\r\nTo go)")) << howToPlay.out;
    EXPECT_TRUE(howToPlay.out.ends_with(R"(\r\n\r\nSpacebar = Shooting Fireballs")" "\n")) << howToPlay.out;
}

TEST(SimEnd, NothingRunsAfterTheProgramEnds) {
    const SimulatorRun run = RunSimulator("get XSpeed\ncall mnuExit_Click\nget YSpeed\nno such command\ncall mnuAbout_Click\n");
    EXPECT_EQ(run.out, "XSpeed 0\nend\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, kExitOk);
}

TEST(SimEnd, GameOverShowsItsBoxThenEnds) {
    // With the lives caption set to 1, LoseLife takes the last life: the game-over box prints,
    // then end, and the get after it is never answered.
    const SimulatorRun run = RunSimulator("set lblMessage.Caption \"Lives: 1\"\ncall LoseLife\nget lblMessage.Caption\n");
    EXPECT_EQ(run.out, "message \"Game Over\" \"You Lose\"\nend\n");
    EXPECT_EQ(run.status, kExitOk);
}

TEST(SimEnd, ALongTickStopsAtTheWin) {
    // With the caption on level 1-4 and the boss hidden, the win comes during the ten-million-step
    // tick. The tick stops at the win and the get after it is never answered.
    const SimulatorRun run = RunSimulator("set Form1.Caption \"Level 1-4\"\nset Boss.Visible false\ntick 10000000\nget XSpeed\n");
    EXPECT_EQ(run.out, "message \"YOU WIN!!!!!\" \"Congradulations!!! :D\"\nend\n");
    EXPECT_EQ(run.status, kExitOk);
}

TEST(SimDump, ListsEveryTargetInOrder) {
    // dump prints the twelve globals first, in a fixed order and with their starting values, then
    // the attributes of every object.
    const std::vector<std::string> lines = Lines(RunSimulator("dump\n").out);
    const std::vector<std::string> globals = {
        "Form1.Caption \"Level 1-1\"", "Form1.BackColor 16776960", "Form1.Width 19080", "Form1.Top 0",
        "Form1.ScaleHeight 5520", "XSpeed 0", "YSpeed 0", "FireYSpeed 0", "AttackSpeed 0", "FireXSpeed 0",
        "BossJumpHits 0", "BossFireHits 0",
    };
    // Guards the slice below so it cannot run past the end of lines.
    ASSERT_GE(lines.size(), globals.size());
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + globals.size()), globals);

    // Then each object in draw order with the attributes of its kind.
    Scene scene;
    std::vector<std::string> expectedTargets;
    for (const SceneObject* object : scene.DrawOrder()) {
        const std::string name = QualifiedName(*object);
        std::vector<std::string> attributes = {"Left", "Top", "Width", "Height", "Visible"};
        switch (object->Kind) {
        case ObjectKind::Shape: attributes.push_back("FillColor"); break;
        case ObjectKind::Label: attributes.insert(attributes.end(), {"Caption", "BackColor"}); break;
        case ObjectKind::Picture: attributes.push_back("Picture"); break;
        }
        for (const std::string& attribute : attributes) expectedTargets.push_back(name + "." + attribute);
    }
    std::vector<std::string> targets;
    // Only the target name, the text before the first space, is compared, so the objects' values
    // don't matter here.
    for (std::size_t i = globals.size(); i < lines.size(); ++i) targets.push_back(lines[i].substr(0, lines[i].find(' ')));
    EXPECT_EQ(targets, expectedTargets);
    // Checked: 12 + 174 + 56 + 48 = 290.
    EXPECT_EQ(lines.size(), 290u);  // 12 + 29 shapes x 6 + 8 labels x 7 + 8 pictures x 6
    EXPECT_EQ(lines[12], "BossAttack(2).Left 5160");
    EXPECT_EQ(lines.back(), "shpFloor(3).FillColor 49152");
}

// A dump read back as set commands rebuilds the same state, whatever the
// game did before: every printed form is also an input form.
TEST(SimDump, ReadsBackAsSetCommands) {
    // The play moves the game, then sets values at the edges of each form: a caption with escaped
    // quotes, CR LF and a backslash, fractional and negative twips, a huge float, the lowest
    // integer and a hex colour with all bits set.
    const std::string play =
        "tick 3\nkeydown 37\ntick 7\nset lblScore.Caption \"say \\\"12\\\"\\r\\n\\\\ ok\"\n"
        "set Form1.Top 123.25\nset shpBlock(2).Left -0.1\nset Wumpet.Width 1e20\nset XSpeed -32768\n"
        "set lblQ(3).BackColor &HFFFFFFFF&\ndump\n";
    const SimulatorRun first = RunSimulator(play);
    ASSERT_EQ(first.status, kExitOk) << first.err;

    std::string replay;
    // Each dump line is already "target value", so putting set in front makes it a command. The
    // second run starts fresh, so equal dumps show that every printed form reads back to the same
    // state.
    for (const std::string& line : Lines(first.out)) replay += "set " + line + "\n";
    const SimulatorRun second = RunSimulator(replay + "dump\n");
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(second.out, first.out);
}

TEST(SimInput, BlanksCommentsAndLineEndings) {
    // Blank lines, tabs, a CR before LF and leading or doubled blanks fall away between words. A
    // quoted caption keeps its blanks, its tab and its # as text, and the last line runs though it
    // has no newline.
    const SimulatorRun run = RunSimulator(
        "# comment\n\n \t \r\nget XSpeed\r\n\tget \t YSpeed  \n"
        "set lblScore.Caption   \"two  blanks\tand # no comment\"\nget lblScore.Caption\r\nget FireXSpeed");
    EXPECT_EQ(run.out, "XSpeed 0\nYSpeed 0\nlblScore.Caption \"two  blanks\tand # no comment\"\nFireXSpeed 0\n");
    EXPECT_EQ(run.status, kExitOk);
}

TEST(SimInput, ByteOrderMarkAndEveryLineEnding) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string expected = "XSpeed 5\nYSpeed 0\n";
    // Each script must give the same answers: LF with a mark, bare CRs with a mark and an empty
    // line, and CR LF mixed with CR and LF without a mark.
    for (const std::string& script : {bom + "set XSpeed 5\nget XSpeed\nget YSpeed\n",
                                      bom + "# header\rset XSpeed 5\rget XSpeed\r\rget YSpeed",
                                      std::string("set XSpeed 5\r\nget XSpeed\rget YSpeed\n")}) {
        SCOPED_TRACE(script);
        const SimulatorRun run = RunSimulator(script);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
    }
    // Bare CRs count as lines; the mark belongs only before the first.
    ExpectError(RunSimulator("tick\r\rbogus\r"), 3);
    ExpectError(RunSimulator("tick\n" + bom + "tick\n"), 2);
}

TEST(SimInput, ALineLongerThan64KiBIsRefusedAsSoonAsSeen) {
    // Lines of tick or get padded with blanks to just under kLongestLine still run.
    const std::string longest(kLongestLine - 10, ' ');
    EXPECT_EQ(RunSimulator("tick" + longest + "\nget XSpeed" + longest + "\n").out, "XSpeed 0\n");
    const SimulatorRun tooLong = RunSimulator("get XSpeed\nset lblScore.Caption \"" + std::string(kLongestLine, 'a') + "\"\n");
    EXPECT_EQ(tooLong.out, "XSpeed 0\n");
    EXPECT_EQ(tooLong.err, "hopwick-sim: line 2: too long\n");

    // Input that never ends a line is read no further than the limit.
    struct Endless final : std::streambuf {
        std::size_t given = 0;
        int_type underflow() override {
            static char zeros[4096] = {};
            // Each refill points the get area at the same 4096 zeros and returns the first of
            // them, 0, as the next character.
            setg(zeros, zeros, zeros + sizeof zeros);
            given += sizeof zeros;
            return 0;
        }
    } endless;
    std::istream in(&endless);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScript(in, out, err), kExitError);
    EXPECT_EQ(err.str(), "hopwick-sim: line 1: too long\n");
    // At most one 4096-byte refill past the limit may be read before the line is refused.
    EXPECT_LE(endless.given, kLongestLine + 4096);
}

// An output that shows what was flushed, as a reader of a pipe sees it.
struct FlushedOutput final : std::streambuf {
    // Characters written but not yet flushed. With no put area set up, every character arrives
    // through overflow.
    std::string pending;
    std::string out;
    int_type overflow(int_type c) override {
        pending += traits_type::to_char_type(c);
        return c;
    }
    // A flush moves pending into out, so out holds just what a reader of a pipe would have
    // received.
    int sync() override {
        out += pending;
        pending.clear();
        return 0;
    }
};

// A script handed over line by line, noting before each line what the
// output had received.
struct LineByLine final : std::streambuf {
    LineByLine(const FlushedOutput& printed, std::vector<std::string> lines)
        : printed_(printed), lines_(std::move(lines)) {}
    std::vector<std::string> seen;

    // Each refill first records what the output has flushed so far, then serves the next line
    // whole; after the last line it reports eof.
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        seen.push_back(printed_.out);
        std::string& line = lines_[next_++];
        setg(line.data(), line.data(), line.data() + line.size());
        // underflow must return the next character without consuming it, and the get area just set
        // starts with that character.
        return traits_type::to_int_type(line[0]);
    }

private:
    // Held by reference, so the FlushedOutput must outlive this buffer.
    const FlushedOutput& printed_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// What was printed is out before the game runs: a run stopped during a long
// tick has printed all that came before it.
TEST(SimOutput, ReportsGoOutBeforeTheGameRuns) {
    FlushedOutput flushed;
    std::ostream out(&flushed);
    // seen[i] records what was flushed before line i was read, so six lines give six records.
    LineByLine script(flushed, {"get XSpeed\n", "dump\n", "tick\n", "call mnuAbout_Click\n", "render x.png\n",
                                "call mnuExit_Click\n"});
    std::istream in(&script);
    std::ostringstream err;
    std::string beforeRender;
    // The painter records what had been flushed at the moment render runs.
    const RenderFunction render = [&](const Game&, const std::string&, std::string&) {
        beforeRender = flushed.out;
        return true;
    };
    ASSERT_EQ(RunScript(in, out, err, render), kExitOk);
    ASSERT_EQ(script.seen.size(), 6u);
    // seen[3] is taken before the fourth line is read, so it holds what get, dump and tick had
    // flushed.
    const std::string reports = script.seen[3];
    EXPECT_TRUE(reports.starts_with("XSpeed 0\nForm1.Caption \"Level 1-1\"\n")) << reports;
    const std::string message = "message \"About\" \"Hopwick\\r\\nBy: Orlan Vesk\"\n";
    // The box of the About call is flushed before the render line is read, and, below, before the
    // painter runs.
    EXPECT_EQ(script.seen[4], reports + message);
    EXPECT_EQ(beforeRender, reports + message);
    // After the exit line, end is out too and nothing is left pending.
    EXPECT_EQ(flushed.out, reports + message + "end\n");
}

// Read from a stream tied to the output, as standard input is to standard
// output, every answer is out before the next line is read.
TEST(SimOutput, AnswersGoOutBeforeTheNextLineOfATiedInput) {
    FlushedOutput flushed;
    std::ostream out(&flushed);
    LineByLine script(flushed, {"get XSpeed\n", "get YSpeed\n", "get FireXSpeed\n"});
    std::istream in(&script);
    // Tying in to out flushes out before in reads, so the first record is empty and each later
    // record holds every answer before it.
    in.tie(&out);
    std::ostringstream err;
    ASSERT_EQ(RunScript(in, out, err), kExitOk);
    EXPECT_EQ(script.seen, (std::vector<std::string>{"", "XSpeed 0\n", "XSpeed 0\nYSpeed 0\n"}));
}

// A script that must fail, and the script line its error must name.
struct BadLine {
    const char* script;
    int line;
};

TEST(SimErrors, EveryBadLineIsNamedAndStopsTheRun) {
    const BadLine cases[] = {
        {"bogus", 1},
        {"tick\nTick", 2},
        {"set Tovik.Lft 3", 1},
        {"get Tovik.FillColor", 1},         // a picture has no fill colour
        {"set shpLava.Picture Tovik", 1},   // a shape has no picture
        {"get Fireball.Caption", 1},        // nor a caption
        {"get lblScore.FillColor", 1},      // a label has no fill colour
        {"get Xspeed", 1},
        {"get Form1.Left", 1},
        {"get Nobody.Left", 1},
        {"get Tovik", 1},
        {"call Nope", 1},
        {"call Form_KeyDown", 1},
        {"call mnuexit_click", 1},
        // values of the wrong form or range
        {"set Tovik.Left abc", 1},
        {"set Tovik.Left inf", 1},
        {"set Tovik.Left nan", 1},
        {"set Tovik.Left 1e39", 1},
        {"set Form1.Width -1e40", 1},
        {"set Tovik.Left \"5\"", 1},
        {"set XSpeed 32768", 1},
        {"set XSpeed -32769", 1},
        {"set BossJumpHits 1.5", 1},
        {"set Tovik.Visible yes", 1},
        {"set Tovik.Picture Nobody", 1},
        {"set shpBlock(0).FillColor &HXYZ&", 1},
        {"set shpBlock(0).FillColor -1", 1},
        {"set lblScore.Caption unquoted", 1},
        {"set lblScore.Caption \"no end", 1},
        {"set lblScore.Caption \"bad \\t escape\"", 1},
        {"set lblScore.Caption \"a\"b", 1},
        {"set lblScore.Caption \"ends in a backslash\\", 1},
        {"keydown 65536", 1},
        {"keyup -1", 1},
        {"keydown x", 1},
        {"tick -1", 1},
        {"tick 2.5", 1},
        {"tick 99999999999999999999999", 1},
        // missing and extra words
        {"get", 1},
        {"set XSpeed", 1},
        {"keydown", 1},
        {"call", 1},
        {"render", 1},
        {"get XSpeed YSpeed", 1},
        {"set XSpeed 1 2", 1},
        {"tick 1 2", 1},
        {"dump now", 1},
        {"call LoseLife twice", 1},
        // indexes
        {"get shpBlock(9).Left", 1},
        {"get BossAttack(3).Left", 1},
        {"get lblQ(-1).Left", 1},
        {"get shpBlock(99999999999999999999).Left", 1},
        {"get shpBlock.Left", 1},
        {"get shpBlock().Left", 1},
        {"get shpBlock(03).Left", 1},
        {"get shpBlock(3.Left", 1},
        {"get Tovik(0).Left", 1},
        // the shape of a line
        {"\"tick\"", 1},
        {" # a comment must start its line", 1},
        {"get \"XSpeed\"", 1},
        {"get XSp\"eed", 1},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.script);
        // A good get follows each bad line. The output must stay empty, since get XSpeed would
        // print, so the run stops at the bad line.
        const SimulatorRun run = RunSimulator(std::string(c.script) + "\nget XSpeed\n");
        ExpectError(run, c.line);
        EXPECT_EQ(run.out, "");
    }
}

TEST(SimErrors, ReasonsNameTheProblem) {
    // An unknown attribute is quoted and named together with its object.
    EXPECT_EQ(RunSimulator("set Tovik.Lft 3\n").err, "hopwick-sim: line 1: unknown attribute \"Lft\" of Tovik\n");
    EXPECT_EQ(RunSimulator("get Tovik.FillColor\n").err, "hopwick-sim: line 1: Tovik is a picture and has no FillColor\n");
    // An integer variable's error gives its range, here -32768 to 32767.
    EXPECT_EQ(RunSimulator("set XSpeed 40000\n").err,
              "hopwick-sim: line 1: XSpeed: \"40000\" is out of range (-32768 to 32767)\n");
    // An index error quotes the word and gives the first and last valid elements, here 0 to 8.
    EXPECT_EQ(RunSimulator("get shpBlock(9).Top\n").err,
              "hopwick-sim: line 1: index out of range in \"shpBlock(9)\": shpBlock(0) to shpBlock(8)\n");
}

TEST(SimErrors, WhatWasPrintedBeforeStays) {
    const SimulatorRun run = RunSimulator("get XSpeed\nset XSpeed 5\n\n# comment\nbogus\nget XSpeed\n");
    EXPECT_EQ(run.out, "XSpeed 0\n");
    ExpectError(run, 5);
}

TEST(SimErrors, AnyBytesGiveAnErrorNotACrash) {
    // Each line breaks the reader in a different way: NUL bytes, bytes that are not ASCII, a lone
    // quote or backslash, and words from 100000 to over a million characters long.
    const std::string lines[] = {
        std::string("\0", 1),
        std::string("get\0XSpeed", 10),
        std::string("get XSpeed\0", 11),
        "\xff\xfe\xc3\x28 \xed\xa0\x80",
        "set lblScore.Caption \"\xff\xfe\xc3\x28\" x",
        "\"",
        "\\",
        "get " + std::string(1 << 20, 'A'),
        "set lblScore.Caption \"" + std::string(1 << 20, '\\'),
        "set Tovik.Left " + std::string(100000, '9'),
        "set Tovik.Left 0." + std::string(100000, '0') + "1",
        "get shpBlock(" + std::string(100000, '7') + ").Left",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 40));
        const SimulatorRun run = RunSimulator(line + "\nget XSpeed\n");
        ExpectError(run, 1);
        EXPECT_LT(run.err.size(), 400u) << "a message quotes only the start of a long word";
    }
    // Bytes that are not ASCII are fine inside a caption.
    EXPECT_EQ(RunSimulator("set lblScore.Caption \"\xff\xfe\"\nget lblScore.Caption\n").out, "lblScore.Caption \"\xff\xfe\"\n");
}

// Scripts of random words, good and bad: every run ends with status 0 and a
// silent error stream, or with status 2 and one error line.
TEST(SimErrors, RandomScriptsNeverCrash) {
    // The words mix commands, values at and past the edges of their ranges, real and misspelt
    // targets, procedure names, NUL, CR and tab. tick is listed twice so it comes up more often.
    const std::vector<std::string> words = {
        "tick", "tick", "keydown", "keyup", "call", "set", "get", "dump", "render", "#", "\"", "\"a b\"",
        "\"\\r\\n\"", "\\", "0", "1", "2", "37", "38", "39", "32", "-1", "65536", "1e20", "-0.5", "nan", "&H00FF&",
        "true", "false", "Tovik", "XSpeed", "YSpeed", "Form1.Top", "Form1.Caption", "Tovik.Left", "Tovik.Picture",
        "shpBlock(3).FillColor", "lblQ(0).Caption", "lblQ(5).Left", "Boss.Visible", "TovikLeft", "LoseLife",
        "CheckLevelEnd", "LoadLevel4", "HitBoss", "mnuHTP_Click", "mnuExit_Click", std::string("\0", 1), "\xff",
        "\t", "\r",
    };
    // A fixed seed makes the 1500 scripts the same on every run.
    std::mt19937 random(45);
    for (int script = 0; script < 1500; ++script) {
        std::string text;
        const int lines = 1 + static_cast<int>(random() % 12);
        for (int line = 0; line < lines; ++line) {
            const int count = static_cast<int>(random() % 4);
            for (int word = 0; word < count; ++word) {
                text += words[random() % words.size()];
                // One word in eight is joined to the next with no blank, which builds run-together
                // words.
                text += (random() % 8 == 0) ? "" : " ";
            }
            // One line in five ends in CR LF.
            text += (random() % 5 == 0) ? "\r\n" : "\n";
        }
        SCOPED_TRACE(text);
        // The painter always succeeds, so a render line fails only on the rules of reading.
        const SimulatorRun run = RunSimulator(text, [](const Game&, const std::string&, std::string&) { return true; });
        ASSERT_TRUE(run.status == kExitOk || run.status == kExitError);
        if (run.status == kExitOk) {
            ASSERT_EQ(run.err, "");
        } else {
            ASSERT_TRUE(run.err.starts_with("hopwick-sim: line "));
            ASSERT_EQ(run.err.find('\n'), run.err.size() - 1);
        }
    }
}

TEST(SimRender, CallsThePainterWithTheFileName) {
    std::vector<std::string> paths;
    const RenderFunction painter = [&](const Game& game, const std::string& path, std::string&) {
        // The painter sees the game after the tick, with the player at Top 4425.
        EXPECT_EQ(game.scene.Tovik.Top, 4425.0f);
        paths.push_back(path);
        return true;
    };
    // A quoted file name may hold blanks, and the painter gets it without its quotes; render
    // itself prints nothing.
    const SimulatorRun run = RunSimulator("tick\nrender frame.png\nrender \"with blanks.png\"\n", painter);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(paths, (std::vector<std::string>{"frame.png", "with blanks.png"}));
}

TEST(SimRender, PainterFailuresAndMissingPainterAreErrors) {
    const RenderFunction failing = [](const Game&, const std::string&, std::string& error) {
        error = "cannot write /nowhere/x.png";
        return false;
    };
    const SimulatorRun failed = RunSimulator("get XSpeed\nrender /nowhere/x.png\nget XSpeed\n", failing);
    EXPECT_EQ(failed.out, "XSpeed 0\n");
    EXPECT_EQ(failed.err, "hopwick-sim: line 2: render: cannot write /nowhere/x.png\n");
    EXPECT_EQ(failed.status, kExitError);

    const RenderFunction talkative = [](const Game&, const std::string&, std::string& error) {
        error = "first line\r\nsecond line";
        return false;
    };
    // The CR and the LF in the painter's text each become a blank, which keeps the message on one
    // line.
    EXPECT_EQ(RunSimulator("render x.png\n", talkative).err, "hopwick-sim: line 1: render: first line  second line\n");

    // The length of 16 keeps the NUL inside the quoted name. The name is refused before the
    // painter runs, since the failing painter's own text does not appear.
    const SimulatorRun nulInName = RunSimulator(std::string("render \"x\0.png\"\n", 16), failing);
    EXPECT_EQ(nulInName.err, "hopwick-sim: line 1: render: a file name cannot hold a NUL byte\n");

    // With no painter passed, render fails with status 2.
    const SimulatorRun noPainter = RunSimulator("render x.png\n");
    EXPECT_EQ(noPainter.err, "hopwick-sim: line 1: render: this build has no painter\n");
    EXPECT_EQ(noPainter.status, kExitError);
}

}  // namespace
}  // namespace hopwick::sim
