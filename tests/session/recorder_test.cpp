#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "session/Playback.h"
#include "session/Recorder.h"
#include "script/Simulator.h"
#include "support/Scenarios.h"
#include "support/SimulatorRun.h"

namespace hopwick::sim {
namespace {

// A window as the recorder sees it: every input is recorded before the game
// takes it, and the game's boxes and its end go to the recorder too.
class RecordedWindow final : public Platform {
public:
    explicit RecordedWindow(std::time_t start = 0) : recorder(script, expected, "1.0.0", start), game(*this) {
        game.Start();
    }

    void Give(const Input& input) {
        if (game.Ended()) return;
        recorder.Record(input, top);
        float ignoredTop = 0;
        Apply(input, game, ignoredTop);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Give(Tick{});
    }

    void ShowMessage(std::string_view title, std::string_view text) override { recorder.Message(title, text); }
    void EndProgram() override { recorder.End(); }
    float WindowTop() const override { return top; }

    StringSink script;
    StringSink expected;
    Recorder recorder;
    Game game;
    float top = 0;
};


// The recording's own check: the simulator prints exactly what the window's
// game produced.
void ExpectReplaysExactly(const std::string& script, const std::string& expected) {
    const SimulatorRun run = RunSimulator(script);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, expected);
}

TEST(Recorder, WritesRunsOfTicksTheWindowTopAndEveryInputInOrder) {
    RecordedWindow window(86400 + 3 * 3600 + 4 * 60 + 5);
    window.Ticks(2);
    window.Give(KeyDown{39});
    window.Ticks(1);
    window.top = 450;  // the window was moved
    window.Ticks(2);
    window.recorder.Flush();
    window.Ticks(1);
    window.Give(Call{&ProcedureNamed("mnuAbout_Click")});
    window.Give(KeyUp{39});
    window.recorder.Finish(window.game);

    EXPECT_EQ(window.script.text(),
              "# Hopwick 1.0.0 session recorded 1970-01-02T03:04:05Z\n"
              "set Form1.Top 0\n"
              "tick 2\n"
              "keydown 39\n"
              "tick 1\n"
              "set Form1.Top 450\n"
              "tick 2\n"
              "tick 1\n"
              "call mnuAbout_Click\n"
              "keyup 39\n"
              "dump\n");
    const std::string expected = window.expected.text();
    EXPECT_TRUE(expected.starts_with("message \"About\" \"Hopwick\\r\\nBy: Orlan Vesk\"\n"
                                     "Form1.Caption \"Level 1-1\"\n"))
        << expected;
    EXPECT_NE(expected.find("\nForm1.Top 450\n"), std::string::npos);
    ExpectReplaysExactly(window.script.text(), expected);
}

TEST(Recorder, TheEndOfTheProgramCompletesTheRecording) {
    RecordedWindow window;
    window.Ticks(3);
    window.Give(Call{&ProcedureNamed("mnuExit_Click")});
    window.Ticks(3);  // the window delivers nothing more
    window.recorder.Finish(window.game);

    EXPECT_EQ(window.script.text().substr(window.script.text().find('\n') + 1),
              "set Form1.Top 0\ntick 3\ncall mnuExit_Click\n");
    EXPECT_EQ(window.expected.text(), "end\n");
    ExpectReplaysExactly(window.script.text(), window.expected.text());
}

// Every input the window can give, and what a replay may set, reads back as
// itself.
TEST(Recorder, InputsReadBackAsThemselves) {
    const std::vector<Input> inputs = {
        Tick{1},
        Tick{123456789012},
        KeyDown{39},
        KeyUp{0},
        KeyDown{65535},
        Call{&ProcedureNamed("mnuHTP_Click")},
        Set{Target::Named("Form1.Top"), -1234.5f},
        Set{Target::Named("Form1.Top"), 1e20f},
        Set{Target::Named("XSpeed"), std::int16_t{-32768}},
        Set{Target::Named("lblScore.Caption"), std::string("say \"12\"\r\n\\ ok")},
        Set{Target::Named("shpBlock(3).Visible"), false},
        Set{Target::Named("lblQ(4).BackColor"), OleColor{0xFFFFFFFF}},
        Set{Target::Named("Tovik.Picture"), PictureId::TovikLeft},
    };
    for (const Input& input : inputs) {
        const std::string line = FormatInput(input);
        EXPECT_EQ(ReadCommand(line), Command(input)) << line;
    }
}

std::optional<Playback> ReadScenario(const std::string& name) {
    const std::string script = ScenarioText(name + ".sim");
    std::string error;
    std::optional<Playback> playback = Playback::Read(script, error);
    EXPECT_TRUE(playback) << error;
    return playback;
}

// A session that a script played, recorded: the scenarios' whole games give
// back their own expected output.
TEST(Recorder, RecordedReplaysOfWholeGamesEndAsTheScenarios) {
    for (const std::string name : {"replay_win", "replay_lose"}) {
        SCOPED_TRACE(name);
        std::optional<Playback> playback = ReadScenario(name);
        ASSERT_TRUE(playback);
        RecordedWindow window;
        while (std::optional<Input> input = playback->Next()) window.Give(*input);
        window.recorder.Finish(window.game);

        const std::string scenarioOut = ScenarioText(name + ".out");
        EXPECT_EQ(window.expected.text(), scenarioOut);
        ExpectReplaysExactly(window.script.text(), scenarioOut);
    }
}

// The same keys with the window dragged about: the lifts of level 1-2 go
// elsewhere and the game takes another course, which the recording keeps.
TEST(Recorder, AMovingWindowIsPartOfTheRecording) {
    std::optional<Playback> playback = ReadScenario("replay_win");
    ASSERT_TRUE(playback);
    RecordedWindow window;
    int ticks = 0;
    while (std::optional<Input> input = playback->Next()) {
        if (std::holds_alternative<Tick>(*input) && ++ticks % 97 == 0) {
            window.top = static_cast<float>(ticks % 7) * 1500;
        }
        window.Give(*input);
    }
    window.recorder.Finish(window.game);
    EXPECT_NE(window.expected.text(), "message \"YOU WIN!!!!!\" \"Congradulations!!! :D\"\nend\n");
    ExpectReplaysExactly(window.script.text(), window.expected.text());
}

// Random sessions: keys, boxes, a window that moves now and then, flushes at
// any moment. What was flushed is always a script that the simulator runs
// to what was recorded so far, and the whole recording replays exactly.
TEST(Recorder, AnySessionReplaysExactlyAndSoDoesAnyFlushedPart) {
    constexpr int kKeys[] = {37, 38, 39, 32, 13};
    constexpr float kTops[] = {0, 450, -300, 1234.5f, 20000};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
        const auto pick = [&](const auto& options) {
            return options[std::uniform_int_distribution<std::size_t>(0, std::size(options) - 1)(random)];
        };

        RecordedWindow window;
        for (int step = 0; step < 400 && !window.game.Ended(); ++step) {
            if (chance(5)) window.top = pick(kTops);
            if (chance(40)) {
                window.Ticks(std::uniform_int_distribution<int>(1, 40)(random));
            } else if (chance(3)) {
                window.Give(Call{&ProcedureNamed(pick(std::to_array({"mnuHTP_Click", "mnuAbout_Click"})))});
            } else if (seed % 3 == 0 && chance(1)) {
                window.Give(Call{&ProcedureNamed("mnuExit_Click")});
            } else {
                const int code = pick(kKeys);
                window.Give(chance(50) ? Input(KeyDown{code}) : Input(KeyUp{code}));
            }
            if (chance(5)) {
                window.recorder.Flush();
                ExpectReplaysExactly(window.script.text(), window.expected.text());
            }
        }
        window.recorder.Finish(window.game);
        ExpectReplaysExactly(window.script.text(), window.expected.text());
    }
}

TEST(Recorder, ExpectedOutputSitsBesideTheScript) {
    EXPECT_EQ(ExpectedOutputPath("runs/level2.sim"), "runs/level2.out");
    EXPECT_EQ(ExpectedOutputPath("level2.txt"), "level2.txt.out");
    EXPECT_EQ(ExpectedOutputPath("level2"), "level2.out");
}

}  // namespace
}  // namespace hopwick::sim
