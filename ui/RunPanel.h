#pragma once

#include <QLabel>

#include "session/RunTimer.h"

namespace hopwick {

// The timer at the right end of the menu bar: the game time, a split with
// its difference from the record's (ahead green, behind red), and gold with
// "New record" when the game just set one.
class RunPanel final : public QLabel {
    Q_OBJECT

public:
    explicit RunPanel(QWidget* parent = nullptr);
    void Show(const TimerView& view);
    const TimerView& shown() const { return shown_; }

private:
    TimerView shown_;
};

}  // namespace hopwick
