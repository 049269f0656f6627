/*
 * Finds, reads, writes and removes the settings file using the standard library and the file
 * helpers alone. Loading returns the defaults, with a one-line warning, for a missing, unreadable
 * or faulty file. Saving writes a sibling ".new" file and renames it over the target, so the
 * target is replaced in one step. Every failure is reported as words in an out-parameter, never
 * thrown.
 */
#include "ui/SettingsFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/Files.h"

namespace hopwick {

namespace {

std::string Reason(const std::error_code& error) { return error.message(); }

// Far more than every setting takes; a larger file is not ours.
constexpr std::size_t kLargestSettings = 64 * 1024;

}  // namespace

std::string SettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    // The XDG rule: a relative path is ignored.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        // With HOME unset, the folder is ".config" relative to the working directory.
        folder = std::filesystem::path(home != nullptr ? home : ".") / ".config";
    }
    return (folder / "hopwick" / "settings").string();
}

Settings LoadSettings(const std::string& path, std::string& warning) {
    std::string text;
    std::string why;
    // Files larger than kLargestSettings, or not regular files, come back as Refused rather than
    // being read.
    switch (ReadRegularFile(path, kLargestSettings, text, why)) {
    case FileRead::Missing: return Settings{};  // the usual first start, not a fault
    case FileRead::Refused:
        warning = "cannot read the settings " + path + ": " + why + "; using the defaults";
        return Settings{};
    case FileRead::Read: break;
    }
    std::string problem;
    // Parsing returns usable settings even when it reports problems. Faulty entries keep their
    // defaults.
    Settings settings = ParseSettings(text, problem);
    if (!problem.empty()) {
        warning = "the settings " + path + " have faults, " + problem +
                  "; the defaults stand for those until you change a setting";
    }
    return settings;
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string& error) {
    const std::filesystem::path target(path);
    std::error_code code;
    // A failure here is passed over. It shows up when the new file cannot be opened.
    std::filesystem::create_directories(target.parent_path(), code);
    const std::filesystem::path fresh = target.string() + ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + fresh.string() + ": " + std::strerror(errno);
            return false;
        }
        out << SerialiseSettings(settings);
        // Flushed inside the block, so that a write error is seen before the stream closes and the
        // rename runs.
        out.flush();
        if (!out) {
            error = "cannot write " + fresh.string();
            // The partial ".new" file is removed, so the old settings file is left untouched.
            std::filesystem::remove(fresh, code);
            return false;
        }
    }
    // The rename replaces an existing target, so readers see either the old file or the new one.
    std::filesystem::rename(fresh, target, code);
    if (code) {
        error = "cannot replace " + path + ": " + Reason(code);
        std::filesystem::remove(fresh, code);
        return false;
    }
    return true;
}

bool RemoveSettings(const std::string& path, std::string& message) {
    std::error_code code;
    // remove returns false without an error code when the path does not exist. That case counts as
    // success, with its own message.
    if (std::filesystem::remove(path, code)) {
        message = "removed the settings " + path;
        return true;
    }
    if (!code) {
        message = "no settings to remove: " + path + " does not exist";
        return true;
    }
    message = "cannot remove the settings " + path + ": " + Reason(code);
    return false;
}

}  // namespace hopwick
