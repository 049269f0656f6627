#pragma once

#include <QDialog>

#include <functional>

#include "session/RecordKeeper.h"

class QTableWidget;
class QPushButton;

namespace hopwick {

// Game > Records...: the fastest win and the highest score, and the same for
// assisted runs, with Watch (plays the run as --play does) and Save as...
// (its .sim).
class RecordsDialog final : public QDialog {
    Q_OBJECT

public:
    using Watch = std::function<void(const std::string& script)>;
    RecordsDialog(RecordKeeper& keeper, Watch watch, QWidget* parent = nullptr);

    // The records listed, in the order of the rows.
    const std::vector<ListedRecord>& listed() const { return listed_; }

private:
    const RunRecord* Selected() const;
    void SaveAs();
    void WatchSelected();

    RecordKeeper& keeper_;
    Watch watch_;
    std::vector<ListedRecord> listed_;
    QTableWidget* table_ = nullptr;
    QPushButton* watchButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace hopwick
