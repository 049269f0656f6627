#include "app/RecordingFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "script/StreamSource.h"
#include "session/Recorder.h"

namespace hopwick {

namespace {

// Why an existing `name` may not take a recording, or empty when it may.
std::string UnfitForRecording(const struct stat& status, bool force) {
    if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(status.st_mode)) return "it is a directory";
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    if (!force) return "it exists (--force overwrites it)";
    return {};
}

// Opens `name` to record into, `created` when it is new. An existing file is
// opened only with `force` and left as it is; O_NOFOLLOW refuses a link and
// O_NONBLOCK keeps a pipe from holding the game. -1, with the reason in
// `error`, when it cannot be.
int OpenForRecording(const std::string& name, bool force, bool& created, std::string& error) {
    constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    created = true;
    int fd = ::open(name.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST && force) {
        created = false;
        fd = ::open(name.c_str(), kFlags);
    }
    struct stat status {};
    const bool opened = fd >= 0 && ::fstat(fd, &status) == 0;
    std::string fault = opened ? (created ? "" : UnfitForRecording(status, force)) : std::strerror(errno);
    // Said of the name itself (a link, a pipe), when that is why.
    if (!opened && ::lstat(name.c_str(), &status) == 0) {
        if (std::string unfit = UnfitForRecording(status, force); !unfit.empty()) fault = unfit;
    }
    if (fault.empty()) return fd;
    if (fd >= 0) ::close(fd);
    error = "cannot create " + name + ": " + fault;
    return -1;
}

}  // namespace

bool RecordingAllowed(const std::string& path, bool force, std::string& error) {
    for (const std::string& name : {path, sim::ExpectedOutputPath(path)}) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) == 0) {
            if (std::string fault = UnfitForRecording(status, force); !fault.empty()) {
                error = "cannot create " + name + ": " + fault;
                return false;
            }
        } else if (errno != ENOENT) {
            error = "cannot create " + name + ": " + std::strerror(errno);
            return false;
        }
        // The folder must take new files; creating them waits until the
        // window can open.
        const std::filesystem::path folder = std::filesystem::path(name).parent_path();
        if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
            error = "cannot create " + name + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool CreateRecordingFiles(const std::string& path, bool force, RecordingFiles& files, std::string& error) {
    const std::string names[] = {path, sim::ExpectedOutputPath(path)};
    int fds[] = {-1, -1};
    bool created[] = {false, false};
    for (int i = 0; i < 2; ++i) {
        fds[i] = OpenForRecording(names[i], force, created[i], error);
        if (fds[i] >= 0) continue;
        // What this created goes again; what was there stays as it was.
        if (i == 1) {
            ::close(fds[0]);
            if (created[0]) ::unlink(names[0].c_str());
        }
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        ::fcntl(fds[i], F_SETFL, ::fcntl(fds[i], F_GETFL) & ~O_NONBLOCK);
        if (!created[i] && ::ftruncate(fds[i], 0) != 0) {
            error = "cannot create " + names[i] + ": " + std::strerror(errno);
            for (int j = 0; j < 2; ++j) ::close(fds[j]);
            return false;
        }
    }
    files.script.Attach(fds[0]);
    files.expected.Attach(fds[1]);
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
    sim::StreamSource source(file);
    std::optional<sim::Playback> playback = sim::Playback::Read(source, error);
    if (!playback) status = kExitRefused;
    return playback;
}

}  // namespace hopwick
