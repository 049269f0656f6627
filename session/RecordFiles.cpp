/*
 * Reads and writes named files in one records folder. A missing file reads as nothing with
 * `problem` left empty, while an unopenable or unreadable one fills `problem`. A write goes to a
 * dot-prefixed temporary in the same folder and is then renamed over the target, and the temporary
 * is removed when a step fails. The index and run methods pass straight to `Read` and `Write`, and
 * `RemoveRun` ignores failure.
 */
#include "session/RecordFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Files.h"

namespace hopwick {

std::filesystem::path RecordFiles::DefaultFolder() { return PlayerFolderPath(PlayerFolder::Data); }

std::optional<std::string> RecordFiles::Read(const std::string& name, std::string& problem) const {
    const std::filesystem::path path = folder_ / name;
    std::error_code error;
    // An absent file returns with `problem` untouched, which lets callers tell "no file yet" from
    // failure. If `exists` itself errs, the open below reports the cause.
    if (!std::filesystem::exists(path, error) && !error) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // `errno` is taken from the failed open.
        problem = path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        problem = path.string() + ": cannot be read";
        return std::nullopt;
    }
    return text.str();
}

// To a temporary file beside it, then renamed over: the old file stays
// whole until the new one is.
bool RecordFiles::Write(const std::string& name, const std::string& text, std::string& problem) const {
    // A failure to create the folder is not reported here; it surfaces when the temporary cannot
    // be opened.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path path = folder_ / name;
    // For example, "records.index" is first written as ".records.index.new". Keeping it in the
    // same folder lets the rename replace the target in place.
    const std::filesystem::path temporary = folder_ / ("." + name + ".new");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            problem = temporary.string() + ": " + std::strerror(errno);
            return false;
        }
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the check lets a failure to flush the buffered bytes be seen.
        file.close();
        if (!file) {
            problem = temporary.string() + ": cannot be written";
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The rename replaces an existing file of that name.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        problem = path.string() + ": " + error.message();
        // `error` is reused, and whether the removal succeeds is not checked.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::optional<std::string> RecordFiles::ReadIndex(std::string& problem) { return Read(kIndexName, problem); }

bool RecordFiles::WriteIndex(const std::string& text, std::string& problem) {
    return Write(kIndexName, text, problem);
}

std::optional<std::string> RecordFiles::ReadRun(const std::string& name, std::string& problem) {
    return Read(name, problem);
}

bool RecordFiles::WriteRun(const std::string& name, const std::string& script, std::string& problem) {
    return Write(name, script, problem);
}

void RecordFiles::RemoveRun(const std::string& name) {
    std::error_code ignored;
    // A missing file or a failed removal is ignored.
    std::filesystem::remove(folder_ / name, ignored);
}

}  // namespace hopwick
