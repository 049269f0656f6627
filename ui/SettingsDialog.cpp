#include "ui/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <utility>

namespace hopwick {

namespace {

constexpr const char* kActionLabels[] = {"Run &left", "Run &right", "&Jump", "F&ire", "&Pause"};
constexpr PadControl kPadChoices[] = {PadControl::South, PadControl::East, PadControl::West, PadControl::North,
                                      PadControl::Start};
constexpr const char* kPadChoiceNames[] = {"South (A)", "East (B)", "West (X)", "North (Y)", "Start"};
constexpr int kSpeeds[] = {100, 75, 50};


}  // namespace

std::string KeyName(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return std::string(1, static_cast<char>('A' + qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::string(1, static_cast<char>('0' + qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return "F" + std::to_string(qtKey - Qt::Key_F1 + 1);
    switch (qtKey) {
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_Space: return "Space";
    case Qt::Key_Return:
    case Qt::Key_Enter: return "Enter";
    case Qt::Key_Shift: return "Shift";
    case Qt::Key_Tab: return "Tab";
    case Qt::Key_Backspace: return "Backspace";
    case Qt::Key_Insert: return "Insert";
    case Qt::Key_Delete: return "Delete";
    case Qt::Key_Home: return "Home";
    case Qt::Key_End: return "End";
    case Qt::Key_PageUp: return "PageUp";
    case Qt::Key_PageDown: return "PageDown";
    case Qt::Key_Pause: return "Pause";
    case Qt::Key_Escape: return "Escape";
    case Qt::Key_Alt: return "Alt";
    case Qt::Key_Control: return "Control";
    default: return {};
    }
}

KeyButton::KeyButton(Action action, int slot, QWidget* parent) : QPushButton(parent), action_(action), slot_(slot) {
    const std::string_view name = ActionName(action);
    setObjectName(QStringLiteral("key_%1_%2").arg(QLatin1String(name.data(), name.size())).arg(slot));
    connect(this, &QPushButton::clicked, this, &KeyButton::Listen);
}

void KeyButton::Show(const Settings& settings) {
    const auto& keys = settings.keys[static_cast<std::size_t>(action_)];
    const auto slot = static_cast<std::size_t>(slot_);
    shown_ = slot < keys.size() ? QString::fromStdString(keys[slot]) : QStringLiteral("(none)");
    setText(listening_ ? tr("Press a key...") : shown_);
    setAccessibleName(QString::fromLatin1(kActionLabels[static_cast<int>(action_)]).remove(QLatin1Char('&')) +
                      (slot_ == 0 ? tr(", first key") : tr(", second key")));
}

void KeyButton::Listen() {
    listening_ = true;
    setText(tr("Press a key..."));
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
    if (!listening_) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) return;
    listening_ = false;
    setText(shown_);
    const std::string name = KeyName(event->key());
    emit keyChosen(QString::fromStdString(name.empty() ? event->text().toStdString() : name));
}

void KeyButton::focusOutEvent(QFocusEvent* event) {
    listening_ = false;
    setText(shown_);
    QPushButton::focusOutEvent(event);
}

SettingsDialog::SettingsDialog(const Settings& settings, std::function<void(const Settings&)> changed,
                               QWidget* parent)
    : QDialog(parent), settings_(settings), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* keys = new QGroupBox(tr("Keys"));
    auto* keyGrid = new QGridLayout(keys);
    for (int i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        auto* label = new QLabel(tr(kActionLabels[i]));
        keyGrid->addWidget(label, i, 0);
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            auto* button = new KeyButton(action, slot, keys);
            if (slot == 0) label->setBuddy(button);
            keyGrid->addWidget(button, i, 1 + slot);
            keyButtons_.push_back(button);
            connect(button, &KeyButton::keyChosen, this, [this, action, slot](const QString& key) {
                std::string refusal;
                Settings next = settings_;
                if (!next.BindKey(action, slot, key.toStdString(), refusal)) {
                    refusal_->setText(QString::fromStdString(refusal));
                    return;
                }
                refusal_->clear();
                Change([&next](Settings& s) { s = next; });
            });
        }
        auto* clear = new QPushButton(tr("Clear"), keys);
        clear->setObjectName(QStringLiteral("clear_%1").arg(i));
        clear->setAccessibleName(tr("Clear the second key of ") + label->text().remove(QLatin1Char('&')));
        keyGrid->addWidget(clear, i, 3);
        connect(clear, &QPushButton::clicked, this,
                [this, action] { Change([action](Settings& s) { s.ClearSecondKey(action); }); });
    }
    layout->addWidget(keys);

    auto* pad = new QGroupBox(tr("Gamepad buttons"));
    auto* padForm = new QFormLayout(pad);
    const char* padLabels[] = {"&Gamepad jump:", "Gamepad &fire:", "Gamepad pa&use:"};
    for (std::size_t i = 0; i < padButtons_.size(); ++i) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("pad_%1").arg(i));
        for (const char* name : kPadChoiceNames) combo->addItem(tr(name));
        padForm->addRow(tr(padLabels[i]), combo);
        padButtons_[i] = combo;
        connect(combo, &QComboBox::activated, this, [this, i](int index) {
            constexpr Action kPadActions[] = {Action::Jump, Action::Fire, Action::Pause};
            Settings next = settings_;
            std::string refusal;
            if (!next.BindPadButton(kPadActions[i], kPadChoices[index], refusal)) {
                refusal_->setText(QString::fromStdString(refusal));
                ShowAll();
                return;
            }
            refusal_->clear();
            Change([&next](Settings& s) { s = next; });
        });
    }
    layout->addWidget(pad);
    // Why a key or a button was refused.
    refusal_ = new QLabel;
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    layout->addWidget(refusal_);

    auto* other = new QGroupBox(tr("Play"));
    auto* form = new QFormLayout(other);
    speed_ = new QComboBox;
    speed_->setObjectName(QStringLiteral("speed"));
    for (const int speed : kSpeeds) speed_->addItem(tr("%1 %").arg(speed));
    form->addRow(tr("Game &speed:"), speed_);
    connect(speed_, &QComboBox::activated, this,
            [this](int index) { Change([index](Settings& s) { s.speed = kSpeeds[index]; }); });
    effects_ = new QSlider(Qt::Horizontal);
    music_ = new QSlider(Qt::Horizontal);
    for (QSlider* slider : {effects_, music_}) {
        slider->setRange(0, 100);
        slider->setPageStep(10);
    }
    effects_->setObjectName(QStringLiteral("effects"));
    music_->setObjectName(QStringLiteral("music"));
    form->addRow(tr("&Effects volume:"), effects_);
    form->addRow(tr("&Music volume:"), music_);
    const std::pair<QSlider*, int Settings::*> volumes[] = {{effects_, &Settings::effectsVolume},
                                                            {music_, &Settings::musicVolume}};
    for (const auto& [slider, member] : volumes) {
        connect(slider, &QSlider::valueChanged, this,
                [this, member = member](int v) { Change([member, v](Settings& s) { s.*member = v; }); });
    }
    const std::pair<const char*, bool Settings::*> checks[] = {
        {QT_TR_NOOP("Sound &off"), &Settings::muted},
        {QT_TR_NOOP("Pause &when another window takes the keyboard"), &Settings::pauseOnFocusLoss},
        {QT_TR_NOOP("Lif&ts follow the window's place on the screen"), &Settings::liftsFollowWindow},
        {QT_TR_NOOP("Start i&n fullscreen"), &Settings::startFullScreen},
        {QT_TR_NOOP("Show t&he timer"), &Settings::showTimer},
        {QT_TR_NOOP("Ra&ce the ghost of the fastest win"), &Settings::ghost},
        {QT_TR_NOOP("Touch buttons left-han&ded"), &Settings::leftHanded},
    };
    for (const auto& [text, member] : checks) {
        auto* box = new QCheckBox(tr(text));
        form->addRow(box);
        checks_.push_back({box, member});
        connect(box, &QCheckBox::toggled, this,
                [this, member = member](bool on) { Change([member, on](Settings& s) { s.*member = on; }); });
    }
    touchSize_ = new QComboBox;
    touchSize_->setObjectName(QStringLiteral("touchSize"));
    touchSize_->addItems({tr("Small"), tr("Medium"), tr("Large")});
    form->addRow(tr("Touch button si&ze:"), touchSize_);
    connect(touchSize_, &QComboBox::activated, this,
            [this](int index) { Change([index](Settings& s) { s.touchSize = static_cast<TouchSize>(index); }); });
    layout->addWidget(other);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Close);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        refusal_->clear();
        Change([](Settings& s) { s = Settings{}; });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ShowAll();
}

QString SettingsDialog::refusal() const { return refusal_->text(); }

void SettingsDialog::Change(const std::function<void(Settings&)>& change) {
    Settings next = settings_;
    change(next);
    if (next == settings_) return;
    settings_ = next;
    ShowAll();
    changed_(settings_);
}

// The widgets as the settings are, without their signals coming back here.
void SettingsDialog::ShowAll() {
    for (KeyButton* button : keyButtons_) button->Show(settings_);
    const std::vector<PadControl>* which[] = {&settings_.pad.jump, &settings_.pad.fire, &settings_.pad.pause};
    for (std::size_t i = 0; i < padButtons_.size(); ++i) {
        const auto found = std::find(std::begin(kPadChoices), std::end(kPadChoices), which[i]->front());
        padButtons_[i]->setCurrentIndex(static_cast<int>(found - std::begin(kPadChoices)));
    }
    const auto set = [](auto* widget, auto&& apply) {
        const QSignalBlocker blocker(widget);
        apply(widget);
    };
    set(speed_, [this](QComboBox* c) {
        c->setCurrentIndex(static_cast<int>(std::find(std::begin(kSpeeds), std::end(kSpeeds), settings_.speed) -
                                            std::begin(kSpeeds)));
    });
    set(effects_, [this](QSlider* s) { s->setValue(settings_.effectsVolume); });
    set(music_, [this](QSlider* s) { s->setValue(settings_.musicVolume); });
    set(touchSize_, [this](QComboBox* c) { c->setCurrentIndex(static_cast<int>(settings_.touchSize)); });
    for (const auto& [box, member] : checks_) {
        set(box, [this, member = member](QCheckBox* b) { b->setChecked(settings_.*member); });
    }
}

}  // namespace hopwick
