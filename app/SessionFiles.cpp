/*
 * Checks, creates and reads the files of recordings and replays. RecordingAllowed runs before any
 * window opens and only tests that the script and its expected-output file may be created.
 * CreateRecordingFiles opens both later, truncating them. ReadReplay loads a script for playback
 * or for a ghost, and sets the exit status to return when it fails.
 */
#include "app/SessionFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include <unistd.h>

#include "session/Recorder.h"

namespace hopwick {

bool RecordingAllowed(const std::string& path, bool force, std::string& error) {
    for (const std::string& name : {path, sim::ExpectedOutputPath(path)}) {
        std::error_code ignored;
        // With the error_code overload a failed check does not throw and counts as absent.
        if (!force && std::filesystem::exists(name, ignored)) {
            error = "cannot create " + name + ": it exists (--force overwrites it)";
            return false;
        }
        // The folder must take new files; creating them waits until the
        // window can open.
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        // An empty parent, as for a bare file name, means the current folder.
        if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
            error = "cannot create " + name + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool CreateRecordingFiles(const std::string& path, RecordingFiles& files, std::string& error) {
    const std::string expectedPath = sim::ExpectedOutputPath(path);
    for (auto [name, file] : {std::pair{&path, &files.script}, std::pair{&expectedPath, &files.expected}}) {
        file->open(*name, std::ios::binary | std::ios::trunc);
        if (!*file) {
            error = "cannot create " + *name + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::optional<sim::Playback> ReadReplay(const std::string& path, std::string& error, int& status) {
    // Failing to reach the file gives kExitCannot; only a file that Playback::Read rejects gives
    // kExitRefused.
    status = kExitCannot;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "hopwick: cannot read " + path + ": it is a directory";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "hopwick: cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::optional<sim::Playback> playback = sim::Playback::Read(file, error);
    if (!playback) status = kExitRefused;
    return playback;
}

}  // namespace hopwick
