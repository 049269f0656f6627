#pragma once

#include <filesystem>

#include "session/RecordKeeper.h"

namespace hopwick {

// The records on the desktop: records.index and the runs' .sim files in one
// folder. Each file is written to a temporary file, flushed to the disk and
// renamed over, and the folder flushed, so that a file is always whole and
// stays so through a power cut; the index it replaces is kept as
// records.index.backup. Games change the folder one at a time, under a lock
// on the folder itself.
class RecordFiles final : public RecordStore {
public:
    explicit RecordFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~RecordFiles() override { Unlock(); }
    RecordFiles(const RecordFiles&) = delete;
    RecordFiles& operator=(const RecordFiles&) = delete;

    // $XDG_DATA_HOME/hopwick, else ~/.local/share/hopwick; empty when
    // neither can be known.
    static std::filesystem::path DefaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    std::optional<std::string> ReadIndex(std::string& problem) override;
    bool WriteIndex(const std::string& text, std::string& problem) override;
    std::optional<std::string> ReadRun(const std::string& name, std::string& problem) override;
    bool WriteRun(const std::string& name, const std::string& script, std::string& problem) override;
    void RemoveRun(const std::string& name) override;
    std::optional<std::string> SetIndexAside(std::string& problem) override;
    std::vector<std::string> RunNames() override;
    bool Lock(std::string& problem) override;
    void Unlock() override;

    static constexpr const char* kIndexName = "records.index";
    static constexpr const char* kBackupName = "records.index.backup";
    static constexpr const char* kDamagedName = "records.index.damaged";

private:
    std::optional<std::string> Read(const std::string& name, std::size_t limit, std::string& problem) const;
    bool Write(const std::string& name, const std::string& text, std::string& problem) const;

    std::filesystem::path folder_;
    int lock_ = -1;  // the folder, open and locked
};

}  // namespace hopwick
