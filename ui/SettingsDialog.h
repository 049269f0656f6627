#pragma once

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/Controller.h"

class QLabel;

namespace hopwick {

// The name of a Qt key as the settings know it ("Left", "A", "F3"), empty
// for a key they do not know.
std::string KeyName(int qtKey);

// A button that shows one key of an action; pressed (by mouse, Space or
// Enter), it takes the next key pressed as that action's key.
class KeyButton final : public QPushButton {
    Q_OBJECT

public:
    KeyButton(Action action, int slot, QString label, QWidget* parent);
    Action action() const { return action_; }
    int slot() const { return slot_; }
    void Show(const Settings& settings);

signals:
    void keyChosen(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Listen();

    Action action_;
    int slot_;
    QString label_;  // the action, as the dialog names it
    bool listening_ = false;
    QString shown_;
};

// Game > Settings...: every choice of the player, usable by keyboard alone,
// built from the settings' schema. Each change goes to the controller at
// once; `changed` hears of each one it applied, and a refusal is shown in
// the controller's words.
class SettingsDialog final : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(Controller& controller, std::function<void()> changed, QWidget* parent);
    QString refusal() const;

private:
    QWidget* AddField(const SettingSpec& spec);
    void Answer(const SettingAnswer& answer);
    void ShowAll();

    Controller& controller_;
    std::function<void()> changed_;
    std::vector<KeyButton*> keyButtons_;
    QLabel* refusal_ = nullptr;
    std::vector<std::pair<const SettingSpec*, QWidget*>> fields_;
};

}  // namespace hopwick
