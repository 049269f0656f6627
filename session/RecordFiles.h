#pragma once

#include <filesystem>

#include "session/RecordKeeper.h"

namespace hopwick {

// The records on the desktop: records.index and the runs' .sim files in one
// folder, each written to a temporary file and renamed over, so that a file
// is always whole.
class RecordFiles final : public RecordStore {
public:
    explicit RecordFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // $XDG_DATA_HOME/hopwick, else ~/.local/share/hopwick; empty when
    // neither can be known.
    static std::filesystem::path DefaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    std::optional<std::string> ReadIndex(std::string& problem) override;
    bool WriteIndex(const std::string& text, std::string& problem) override;
    std::optional<std::string> ReadRun(const std::string& name, std::string& problem) override;
    bool WriteRun(const std::string& name, const std::string& script, std::string& problem) override;
    void RemoveRun(const std::string& name) override;

    static constexpr const char* kIndexName = "records.index";

private:
    std::optional<std::string> Read(const std::string& name, std::string& problem) const;
    bool Write(const std::string& name, const std::string& text, std::string& problem) const;

    std::filesystem::path folder_;
};

}  // namespace hopwick
