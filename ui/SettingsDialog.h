#pragma once

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "session/Settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace hopwick {

// The name of a Qt key as the settings know it ("Left", "A", "F3"), empty
// for a key they do not know.
std::string KeyName(int qtKey);

// A button that shows one key of an action; pressed (by mouse, Space or
// Enter), it takes the next key pressed as that action's key.
class KeyButton final : public QPushButton {
    Q_OBJECT

public:
    KeyButton(Action action, int slot, QWidget* parent);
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
    bool listening_ = false;
    QString shown_;
};

// Game > Settings...: every choice of the player, usable by keyboard alone.
// Each change applies at once through `changed`.
class SettingsDialog final : public QDialog {
    Q_OBJECT

public:
    SettingsDialog(const Settings& settings, std::function<void(const Settings&)> changed, QWidget* parent);
    const Settings& settings() const { return settings_; }
    QString refusal() const;

private:
    void Change(const std::function<void(Settings&)>& change);
    void ShowAll();

    Settings settings_;
    std::function<void(const Settings&)> changed_;
    std::vector<KeyButton*> keyButtons_;
    QLabel* refusal_ = nullptr;
    std::array<QComboBox*, 3> padButtons_{};
    QComboBox* touchSize_ = nullptr;
    QSlider* effects_ = nullptr;
    QSlider* music_ = nullptr;
    QComboBox* speed_ = nullptr;
    std::vector<std::pair<QCheckBox*, bool Settings::*>> checks_;
};

}  // namespace hopwick
