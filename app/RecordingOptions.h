#pragma once

#include <string>

namespace hopwick {

// The command line's options for recording a session and replaying a script.
struct RecordingOptions {
    std::string recordPath;  // --record FILE
    bool force = false;      // --force: a recording may overwrite
    std::string playPath;    // --play FILE
    double speed = 1;        // --speed X
    bool exitAtEnd = false;  // --exit: close the window when the replay is over
    std::string ghostPath;   // --ghost FILE: race this script's ghost
    // --window-top screen: the lifts of level 1-2 follow the window's place
    // on the screen, as they first did; by default the game reads 0.
    bool windowTopFollowsScreen = false;

    static constexpr double kSlowest = 0.25;
    static constexpr double kFastest = 16;
};

// Takes the record and replay options out of the command line, as `--NAME
// VALUE` or `--NAME=VALUE`, and leaves the rest in `argv` for Qt. False, with
// the fault in one line in `error`, when they are misused.
bool TakeRecordingOptions(int& argc, char** argv, RecordingOptions& options, std::string& error);

}  // namespace hopwick
