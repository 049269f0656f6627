#pragma once

#include <QString>

class QLabel;
class QMainWindow;

namespace hopwick {

// A note that stays at the right of `window`'s menu bar, before whatever
// the corner shows already (the game's timer): something the player should
// know that must not hold the game as a box would, such as a recording
// that stopped or a damaged file. `details`, if any, show on pointing at it.
QLabel* AddBarNote(QMainWindow& window, const QString& name, const QString& text, const QString& details = {});

}  // namespace hopwick
