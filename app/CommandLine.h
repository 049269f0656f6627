#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/RecordingOptions.h"

namespace hopwick {

// What `hopwick` was asked to do. The command line is read before Qt starts,
// so that --help, --version and any mistake are answered without a display.
struct CommandLine {
    enum class Action { Play, ShowHelp, ShowVersion, ResetSettings };
    Action action = Action::Play;
    RecordingOptions recording;  // --record, --play and what goes with them
};

// Reads the arguments after the program's name: the record and replay
// options, then --help and --version. Nothing, with the fault in `error`,
// for a wrong command line; after an unknown argument's fault comes the
// usage. What is left in argv is for Qt: the program's name alone.
std::optional<CommandLine> ParseCommandLine(int& argc, char** argv, std::string& error);

// What --help prints.
std::string_view Usage();

}  // namespace hopwick
