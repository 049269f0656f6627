/*
 * Shows the keeper's records in a read-only table, one row per entry of listed_ in the same order,
 * and lets the player replay or save the selected run's script. The constructor builds the table
 * (or a note when there is nothing to list) and the buttons. Selected maps the table's current row
 * back into listed_. WatchSelected and SaveAs both fetch the run's script from the keeper and do
 * nothing when none comes back. listed_ is read once, so the rows stay in step with it while the
 * dialog is open.
 */
#include "ui/RecordsDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace hopwick {

RecordsDialog::RecordsDialog(RecordKeeper& keeper, Watch watch, QWidget* parent)
    : QDialog(parent), keeper_(keeper), watch_(std::move(watch)) {
    setObjectName(QStringLiteral("records"));
    setWindowTitle(QStringLiteral("Records"));
    auto* layout = new QVBoxLayout(this);

    // Rows are matched to listed_ by position alone, so the table's rows must keep this order or
    // Selected would return another run.
    listed_ = Listed(keeper_.records());
    if (listed_.empty()) {
        layout->addWidget(new QLabel(QStringLiteral("No game has been finished yet."), this));
    } else {
        table_ = new QTableWidget(static_cast<int>(listed_.size()), 6, this);
        table_->setObjectName(QStringLiteral("recordsTable"));
        table_->setHorizontalHeaderLabels({QStringLiteral("Record"), QStringLiteral("Time"), QStringLiteral("Score"),
                                           QStringLiteral("End"), QStringLiteral("Date (UTC)"),
                                           QStringLiteral("Splits")});
        for (int row = 0; row < table_->rowCount(); ++row) {
            const auto& [name, run] = listed_[static_cast<std::size_t>(row)];
            const QStringList cells{QString::fromStdString(name),
                                    QString::fromStdString(sim::GameTime(run.ticks)),
                                    QString::fromStdString(run.score),
                                    run.won ? QStringLiteral("won") : QStringLiteral("lost"),
                                    QString::fromStdString(RecordDate(run.date)),
                                    QString::fromStdString(SplitsText(run))};
            for (int column = 0; column < cells.size(); ++column) {
                auto* item = new QTableWidgetItem(cells[column]);
                // The flags leave out ItemIsEditable, so cells can be selected but not changed.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                table_->setItem(row, column, item);
            }
        }
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        table_->verticalHeader()->hide();
        table_->horizontalHeader()->setStretchLastSection(true);
        table_->resizeColumnsToContents();
        // Selecting row 0 also makes it current, so Watch and Save as... work without a click
        // first.
        table_->selectRow(0);
        table_->setMinimumWidth(640);
        layout->addWidget(table_);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    watchButton_ = buttons->addButton(QStringLiteral("&Watch"), QDialogButtonBox::ActionRole);
    watchButton_->setObjectName(QStringLiteral("watch"));
    saveButton_ = buttons->addButton(QStringLiteral("&Save as..."), QDialogButtonBox::ActionRole);
    saveButton_->setObjectName(QStringLiteral("saveAs"));
    // With nothing listed there is no table, so both buttons are disabled; Selected would return
    // null anyway.
    watchButton_->setEnabled(!listed_.empty());
    saveButton_->setEnabled(!listed_.empty());
    connect(watchButton_, &QPushButton::clicked, this, &RecordsDialog::WatchSelected);
    connect(saveButton_, &QPushButton::clicked, this, &RecordsDialog::SaveAs);
    // Close has the rejected role, so it ends the dialog through reject, as Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

const RunRecord* RecordsDialog::Selected() const {
    // currentRow is -1 while no row is current.
    if (table_ == nullptr || table_->currentRow() < 0) return nullptr;
    return &listed_[static_cast<std::size_t>(table_->currentRow())].run;
}

void RecordsDialog::WatchSelected() {
    const RunRecord* run = Selected();
    if (run == nullptr) return;
    if (const std::optional<std::string> script = keeper_.Recording(*run)) {
        // The dialog is accepted before watch_ runs, so the replay starts with the dialog already
        // finished.
        accept();
        watch_(*script);
    }
}

void RecordsDialog::SaveAs() {
    const RunRecord* run = Selected();
    if (run == nullptr) return;
    const std::optional<std::string> script = keeper_.Recording(*run);
    // A run whose script the keeper cannot give is skipped without a message.
    if (!script) return;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the run as"),
                                                      QString::fromStdString(run->file),
                                                      QStringLiteral("Hopwick scripts (*.sim)"));
    if (path.isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves any existing file as it was.
    QSaveFile file(path);
    // A failure in open, write or commit each ends in the same warning, carrying Qt's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(script->data(), static_cast<qint64>(script->size())) < 0 ||
        !file.commit()) {
        QMessageBox::warning(this, QStringLiteral("Records"),
                             QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
    }
}

}  // namespace hopwick
