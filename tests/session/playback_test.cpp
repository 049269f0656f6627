/*
 * Checks that Playback reads a script into the same inputs the simulator would act on, and refuses
 * the same scripts it refuses. Read hands the whole script over at once; the test then pulls
 * inputs one at a time with Next, asking NextIsTick before each one. The second test runs each bad
 * script through RunScript first and then compares Read's error text with the simulator's own
 * output.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "session/Playback.h"
#include "script/Simulator.h"

namespace hopwick::sim {
namespace {

std::optional<Playback> Read(const std::string& script, std::string& error) {
    return Playback::Read(script, error);
}

TEST(Playback, GivesTheInputsInOrderWithTicksOneByOne) {
    std::string error;
    std::optional<Playback> playback = Read(
        "# a replay\ntick 2\nkeydown 39\nget XSpeed\ndump\nrender frame.png\ntick 0\n"
        "call mnuAbout_Click\nset Form1.Top 30\ntick\n",
        error);
    ASSERT_TRUE(playback) << error;

    // Tick 2 gives two ticks and tick 0 none. A bare tick gives one, and get, dump, render and
    // comment lines give no input.
    const std::vector<Input> expected = {
        Tick{}, Tick{}, KeyDown{39}, Call{&ProcedureNamed("mnuAbout_Click")}, Set{Target::Named("Form1.Top"), 30.0f},
        Tick{},
    };
    for (const Input& input : expected) {
        EXPECT_EQ(playback->NextIsTick(), std::holds_alternative<Tick>(input));
        EXPECT_EQ(playback->Next(), input);
    }
    // Once the inputs are used up, Done is true and Next gives nothing.
    EXPECT_TRUE(playback->Done());
    EXPECT_FALSE(playback->NextIsTick());
    EXPECT_EQ(playback->Next(), std::nullopt);
}

// A script is refused as a whole, before anything plays, with the very line
// the simulator prints for it.
TEST(Playback, RefusesAScriptWithTheSimulatorsOwnError) {
    for (const std::string& script : std::vector<std::string>{
             "tick\nfoo\n",
             "keydown 39\nset XSpeed 40000\n",
             "get Tovik.Caption\n",
             "tick\r\ncall \"mnuExit_Click\"\r\n",
             "set lblScore.Caption \"open\n",
             // Line endings and lengths, which the simulator reads as they come.
             "\xEF\xBB\xBFtick\rtick\r\rfoo",
             "# " + std::string(5000, 'x') + "\r\nfoo\n",
             "tick\n#" + std::string(kLongestLine, 'x') + "\n",
         }) {
        SCOPED_TRACE(script);
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream simError;
        // Each script must first be one the simulator itself rejects.
        ASSERT_EQ(RunScript(in, out, simError), kExitError);

        std::string error;
        EXPECT_FALSE(Read(script, error));
        // Read's message lacks the newline the simulator prints after it.
        EXPECT_EQ(error + "\n", simError.str());
    }
}

}  // namespace
}  // namespace hopwick::sim
