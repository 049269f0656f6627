#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace hopwick {

// Turns Ctrl+C, SIGTERM and SIGHUP into a call of `stop` with the signal's
// number, from the event loop, so that the game can end as when its window
// is closed. A second such signal ends the program at once, as usual.
class StopOnSignals final : public QObject {
public:
    explicit StopOnSignals(std::function<void(int signal)> stop);
    ~StopOnSignals() override;

private:
    void Receive();

    std::function<void(int)> stop_;
    QSocketNotifier* notifier_ = nullptr;
};

// Runs `last` if the program is ended from inside the event loop by exit(),
// as Qt does when the X connection breaks; LastWords({}) when main returns
// normally. Only the first call of `last` happens.
void LastWords(std::function<void()> last);

}  // namespace hopwick
