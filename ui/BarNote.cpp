/*
 * Puts a right-aligned label in the menu bar's top-right corner. If a widget already sits there,
 * both go into one row with the label on the left.
 */
#include "ui/BarNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace hopwick {

QLabel* AddBarNote(QMainWindow& window, const QString& name, const QString& text, const QString& details) {
    auto* note = new QLabel(text);
    note->setObjectName(name);
    note->setToolTip(details);
    note->setContentsMargins(8, 0, 8, 0);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QMenuBar* bar = window.menuBar();
    QWidget* shown = bar->cornerWidget(Qt::TopRightCorner);
    if (shown == nullptr) {
        bar->setCornerWidget(note, Qt::TopRightCorner);
    } else {
        auto* both = new QWidget;
        auto* row = new QHBoxLayout(both);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(note);
        // Adding the old corner widget to the row gives it a new parent, which hides it, so it is
        // shown again below.
        row->addWidget(shown);
        bar->setCornerWidget(both, Qt::TopRightCorner);
        shown->show();
        both->show();
    }
    note->show();
    return note;
}

}  // namespace hopwick
