#include "app/RecordingWatch.h"

#include <QHBoxLayout>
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
    // Beside whatever the corner shows already (the game's timer).
    QMenuBar* bar = window_.menuBar();
    QWidget* shown = bar->cornerWidget(Qt::TopRightCorner);
    if (shown == nullptr) {
        bar->setCornerWidget(note, Qt::TopRightCorner);
    } else {
        auto* both = new QWidget;
        auto* row = new QHBoxLayout(both);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(note);
        row->addWidget(shown);
        bar->setCornerWidget(both, Qt::TopRightCorner);
        shown->show();
        both->show();
    }
    note->show();
    return true;
}

}  // namespace hopwick
