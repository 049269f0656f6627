#pragma once

#include <optional>
#include <string>

#include "app/FileOutput.h"
#include "session/Playback.h"

namespace hopwick {

// Exit statuses of the game besides 0: a file it cannot create or read, and
// a command line or script it refuses.
inline constexpr int kExitCannot = 1;
inline constexpr int kExitRefused = 2;

// A recording's two files, open for writing.
struct RecordingFiles {
    FileOutput script;
    FileOutput expected;
};

// Whether a recording may be made at `path`: the script and its expected
// output beside it may not exist already unless `force`, must be regular
// files when they do (never a symbolic link, a folder or a pipe), and their
// folder must take new files. False, with the fault in one line in `error`,
// when not. Asked before anything is created, so that a refusal (or a
// missing display after it) leaves everything as it was.
bool RecordingAllowed(const std::string& path, bool force, std::string& error);

// Creates the script at `path` and its expected output beside it, or with
// `force` empties the regular files there. Neither is touched unless both
// can be opened, and a symbolic link put there meanwhile is not followed.
// False, with the fault in one line in `error`, when they cannot be opened.
bool CreateRecordingFiles(const std::string& path, bool force, RecordingFiles& files, std::string& error);

// Reads the script at `path` for a replay. On failure nothing, the whole
// line to print in `error` (the simulator's own for a line it refuses) and
// the exit status in `status`.
std::optional<sim::Playback> ReadReplay(const std::string& path, std::string& error, int& status);

}  // namespace hopwick
