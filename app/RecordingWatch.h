#pragma once

#include <string>

#include "app/RecordingFiles.h"

class QMainWindow;

namespace hopwick {

// Reports, once, that a recording's files could not be written (a full
// disk): one line on standard error and a note at the right of the window's
// menu bar, which does not hold the game as a box would. What was written
// stays; the game goes on.
class RecordingWatch {
public:
    RecordingWatch(std::string path, const RecordingFiles& files, QMainWindow& window)
        : path_(std::move(path)), files_(files), window_(window) {}

    // Whether a write has failed, reported when it is the first time.
    bool Failed();

private:
    std::string path_;
    const RecordingFiles& files_;
    QMainWindow& window_;
    bool reported_ = false;
};

}  // namespace hopwick
