/*
 * Reports a failed recording write at most once, checking the script file before the
 * expected-output file.
 */
#include "app/RecordingWatch.h"

#include <QString>

#include <iostream>

#include "session/Recorder.h"
#include "ui/BarNote.h"

namespace hopwick {

bool RecordingWatch::Failed() {
    // Later calls return true without printing again, so the flush timer and the check at exit
    // repeat nothing.
    if (reported_) return true;
    const bool scriptFailed = !files_.script.Fault().empty();
    if (!scriptFailed && files_.expected.Fault().empty()) return false;
    reported_ = true;
    const std::string name = scriptFailed ? path_ : sim::ExpectedOutputPath(path_);
    const std::string& fault = scriptFailed ? files_.script.Fault() : files_.expected.Fault();
    std::cerr << "hopwick: cannot write the recording " << name << ": " << fault << '\n';
    AddBarNote(window_, QStringLiteral("recordingFault"), QStringLiteral("Not recording: ") + QString::fromStdString(fault));
    return true;
}

}  // namespace hopwick
