#include "app/RecordFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/FileOutput.h"
#include "base/Files.h"
#include "script/Verify.h"

namespace hopwick {

namespace {

// An index holds four short lines and what was set aside.
constexpr std::size_t kLargestIndex = 1024 * 1024;

std::string Reason() { return std::strerror(errno); }

// Flushes the folder, so that a rename in it survives a power cut.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

std::filesystem::path RecordFiles::DefaultFolder() { return PlayerFolderPath(PlayerFolder::Data); }

std::optional<std::string> RecordFiles::Read(const std::string& name, std::size_t limit,
                                             std::string& problem) const {
    const std::filesystem::path path = folder_ / name;
    std::string text;
    std::string why;
    switch (ReadRegularFile(path.string(), limit, text, why)) {
        case FileRead::Read: return text;
        case FileRead::Missing: return std::nullopt;
        case FileRead::Refused: break;
    }
    problem = path.string() + ": " + why;
    return std::nullopt;
}

// To a temporary file beside it, flushed, then renamed over: the old file
// stays whole until the new one is on the disk.
bool RecordFiles::Write(const std::string& name, const std::string& text, std::string& problem) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path path = folder_ / name;
    const std::filesystem::path temporary = folder_ / ("." + name + ".new");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = temporary.string() + ": " + Reason();
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const std::string why = Reason();
    if (::close(fd) != 0 || !written) {
        problem = temporary.string() + ": " + (written ? Reason() : why);
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        problem = path.string() + ": " + error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    if (!SyncFolder(folder_)) {
        problem = folder_.string() + ": " + Reason();
        return false;
    }
    return true;
}

std::optional<std::string> RecordFiles::ReadIndex(std::string& problem) {
    return Read(kIndexName, kLargestIndex, problem);
}

bool RecordFiles::WriteIndex(const std::string& text, std::string& problem) {
    // The index being replaced becomes the backup, linked before the rename
    // so that there is always an index.
    const std::filesystem::path index = folder_ / kIndexName;
    const std::filesystem::path backup = folder_ / ("." + std::string(kBackupName) + ".new");
    std::error_code error;
    std::filesystem::remove(backup, error);
    if (std::filesystem::exists(index, error)) {
        std::filesystem::create_hard_link(index, backup, error);
        if (!error) std::filesystem::rename(backup, folder_ / kBackupName, error);
    }
    return Write(kIndexName, text, problem);
}

std::optional<std::string> RecordFiles::ReadRun(const std::string& name, std::string& problem) {
    return Read(name, sim::kLargestRunBytes, problem);
}

bool RecordFiles::WriteRun(const std::string& name, const std::string& script, std::string& problem) {
    return Write(name, script, problem);
}

void RecordFiles::RemoveRun(const std::string& name) {
    std::error_code ignored;
    if (std::filesystem::remove(folder_ / name, ignored)) SyncFolder(folder_);
}

// Under a name no other file has: a second damaged index is kept too.
std::optional<std::string> RecordFiles::SetIndexAside(std::string& problem) {
    std::error_code error;
    std::string name = kDamagedName;
    for (int n = 2; std::filesystem::exists(folder_ / name, error); ++n) {
        name = std::string(kDamagedName) + "." + std::to_string(n);
    }
    std::filesystem::rename(folder_ / kIndexName, folder_ / name, error);
    if (error) {
        problem = (folder_ / kIndexName).string() + ": " + error.message();
        return std::nullopt;
    }
    SyncFolder(folder_);
    return name;
}

std::vector<std::string> RecordFiles::RunNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.') && name.ends_with(".sim") && entry.is_regular_file(error)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool RecordFiles::Lock(std::string& problem) {
    if (lock_ >= 0) return true;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // No folder, and none can be made: nothing to keep from other games,
    // and a write says why it fails.
    if (fd < 0 && errno == ENOENT) return true;
    if (fd < 0) {
        problem = folder_.string() + ": " + Reason();
        return false;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        problem = folder_.string() + ": " + Reason();
        ::close(fd);
        return false;
    }
    lock_ = fd;
    return true;
}

void RecordFiles::Unlock() {
    if (lock_ < 0) return;
    ::close(lock_);  // lets the lock go
    lock_ = -1;
}

}  // namespace hopwick
