// The window's boxes and dialogs: the session's message boxes one at a
// time, the question before a new game, the settings and the records, and
// a word over the game for a moment.
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

#include <utility>

#include "ui/BarNote.h"
#include "ui/GameWindow.h"
#include "ui/RecordsDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/Surface.h"

namespace hopwick {

namespace {

// How long a note such as "Sound off" stays over the game.
constexpr int kNoteMilliseconds = 1500;

// Wide enough for a window manager to show a box's whole title.
constexpr int kLeastBoxWidth = 220;

// The platform's box wraps lines longer than about 500 pixels; here each
// line keeps a row of its own, and the box is as wide as the longest needs.
void FitBoxToText(QMessageBox& box) {
    // Qt names the box's text label so; a box without one is left as it is.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr) return;
    box.ensurePolished();  // the box's own font is known from here on
    // The label measures its text as it lays it out, to the last fraction of
    // a pixel; the box switches wrapping on again as it needs.
    const bool wraps = label->wordWrap();
    label->setWordWrap(false);
    const int unwrapped = label->sizeHint().width();
    label->setWordWrap(wraps);
    label->setMinimumWidth(unwrapped);
    const int width = box.layout()->totalMinimumSize().width();
    if (width < kLeastBoxWidth) label->setMinimumWidth(unwrapped + kLeastBoxWidth - width);
}

QString BoxText(std::string_view text) {
    // The game joins lines with CR LF; a Qt label breaks lines at LF alone.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).replace(QStringLiteral("\r\n"),
                                                                                          QStringLiteral("\n"));
}

}  // namespace

// A word at the top right of the play area for a moment, outside the game's
// scene.
void GameWindow::ShowNote(const QString& text) {
    note_->setText(text);
    note_->adjustSize();
    note_->move(surface_->width() - note_->width() - 8, 8);
    note_->show();
    note_->raise();
    noteTimer_.start(kNoteMilliseconds);
}

// The box at the front of the session's queue, one at a time and not
// modal to the program: the game waits because the session holds it.
void GameWindow::ShowBox() {
    const Session& played = controller_.session();
    if (shownBoxSerial_ == played.boxSerial()) return;
    shownBoxSerial_ = played.boxSerial();
    if (box_ != nullptr) box_->close();  // the session closed it (Escape, a replay's time)
    const Session::Message* message = played.Box();
    if (message == nullptr) return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, BoxText(message->title), BoxText(message->text), QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("message"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->installEventFilter(this);
    FitBoxToText(*box);
    const std::uint64_t serial = shownBoxSerial_;
    connect(box, &QDialog::finished, this, [this, serial] {
        if (controller_.session().boxSerial() != serial) return;
        session().CloseBox();
        AfterSession();
    });
    box_ = box;
    box->open();
}

void GameWindow::NewGame() {
    if (closed_) return;
    if (controller_.NewGame() == NewGameAnswer::AskFirst) {
        AfterSession();
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("New Game"), tr("Leave this game and start a new one at level 1-1 with three lives?"));
        controller_.AnswerNewGame(answer == QMessageBox::Yes);
    }
    AfterSession();
}

void GameWindow::OpenSettings() {
    if (closed_) return;
    controller_.SetDialogOpen(true);
    AfterSession();
    SettingsDialog dialog(controller_.settings(), [this](const Settings& settings) { ChangeSettings(settings); }, this);
    dialog.exec();
    controller_.SetDialogOpen(false);
    AfterSession();
}

// Loading plays every record's run to check it: once the window shows, so
// that it opens at once.
void GameWindow::KeepRecordsIn(RecordStore& store) {
    recordStore_ = &store;
    if (isVisible()) LoadRecords();
}

void GameWindow::LoadRecords() {
    RecordStore* store = std::exchange(recordStore_, nullptr);
    if (store == nullptr || closed_) return;
    controller_.KeepRecordsIn(*store);
    AfterSession();
}

// A damaged file of the player's, said once where it waits for the player
// without holding the game; its problems in full on pointing at it.
void GameWindow::ShowFileNote() {
    const QString text = QString::fromStdString(controller_.FileNote());
    const QString details = QString::fromStdString(controller_.FileProblems());
    if (text.isEmpty() || (fileNote_ != nullptr && fileNote_->text() == text && fileNote_->toolTip() == details)) return;
    if (fileNote_ == nullptr) fileNote_ = AddBarNote(*this, QStringLiteral("fileNote"), text, details);
    fileNote_->setText(text);
    fileNote_->setToolTip(details);
}

// The dialog holds the game while it is open; Watch plays the run in this
// window and Escape goes back to a game.
void GameWindow::OpenRecords() {
    if (closed_) return;
    auto* dialog = new RecordsDialog(controller_.records(), [this](const std::string& script) {
        controller_.PlayReplay(script, "Records", ReplayEnd::BackToGame);
    }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    controller_.SetDialogOpen(true);
    connect(dialog, &QDialog::finished, this, [this] {
        controller_.SetDialogOpen(false);
        for (const std::string& warning : controller_.TakeRecordWarnings()) session().Notice("Records", warning);
        AfterSession();
    });
    dialog->open();
}

}  // namespace hopwick
