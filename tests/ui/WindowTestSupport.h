#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "session/Playback.h"

namespace hopwick {

// A script read for playing, failing the test when it cannot be read.
inline sim::Playback ReadPlayback(const std::string& script) {
    std::string error;
    std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
    EXPECT_TRUE(playback) << error;
    return playback ? std::move(*playback) : sim::Playback({});
}

// Lets the event loop run until `condition` holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) return false;
        QTest::qWait(5);
    }
    return true;
}

// Shows the window and waits until it has the keyboard.
inline void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Waits for the next message box to open, runs `whileOpen` inside it and
// then presses its OK button.
inline void AnswerNextBox(std::function<void(QMessageBox&)> whileOpen) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, whileOpen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            if (++*tries > 2000) poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        whileOpen(*box);
        box->button(QMessageBox::Ok)->click();
    });
    poll->start();
}

// A box does not hold the event loop: waits until `answered` is set (by an
// AnswerNextBox callback) and no box is left open.
inline bool WaitUntilAnswered(const bool& answered, int milliseconds = 5000) {
    return WaitFor([&] { return answered && QApplication::activeModalWidget() == nullptr; }, milliseconds);
}

// Counts the paints of a widget for as long as it lives.
class PaintCounter final : public QObject {
public:
    PaintCounter(QWidget& widget, int& paints) : widget_(widget), paints_(paints) { widget_.installEventFilter(this); }
    ~PaintCounter() override { widget_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    QWidget& widget_;
    int& paints_;
};

}  // namespace hopwick
