#include "app/SessionFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "sim/Recorder.h"

namespace hopwick {

bool CreateRecordingFiles(const std::string& path, bool force, RecordingFiles& files, std::string& error) {
    const std::string expectedPath = sim::ExpectedOutputPath(path);
    // Both are checked before either is made, so that a refusal leaves nothing behind.
    for (const std::string& name : {path, expectedPath}) {
        std::error_code ignored;
        if (!force && std::filesystem::exists(name, ignored)) {
            error = "cannot create " + name + ": it exists (--force overwrites it)";
            return false;
        }
    }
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
