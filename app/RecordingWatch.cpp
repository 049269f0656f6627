#include "app/RecordingWatch.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <iostream>

#include "session/Recorder.h"

namespace hopwick {

bool RecordingWatch::Failed() {
    if (reported_) return true;
    const bool scriptFailed = !files_.script.Fault().empty();
    if (!scriptFailed && files_.expected.Fault().empty()) return false;
    reported_ = true;
    const std::string name = scriptFailed ? path_ : sim::ExpectedOutputPath(path_);
    const std::string& fault = scriptFailed ? files_.script.Fault() : files_.expected.Fault();
    std::cerr << "hopwick: cannot write the recording " << name << ": " << fault << '\n';
    auto* note = new QLabel(QStringLiteral("Not recording: ") + QString::fromStdString(fault));
    note->setObjectName(QStringLiteral("recordingFault"));
    note->setContentsMargins(8, 0, 8, 0);
    window_.menuBar()->setCornerWidget(note, Qt::TopRightCorner);
    note->show();
    return true;
}

}  // namespace hopwick
