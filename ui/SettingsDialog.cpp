/*
 * Builds the settings dialog from the controller's schema and keeps its widgets in step with the
 * controller's settings. Each setting marked for the window becomes a combo box, slider or check
 * box in a form, and each key setting becomes a row of KeyButton objects in a grid, one per slot,
 * plus a Clear button. Every user change goes to the controller, and the reply goes through
 * Answer. Answer shows the reply's words in the refusal label, then ShowAll rewrites every widget
 * from the settings, blocking signals so that the rewrite is not sent back.
 */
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

QString Words(const std::string& words) { return QString::fromStdString(words); }

// The label of a row of a form: the words and a colon.
QString RowLabel(const SettingSpec& spec) { return Words(spec.words) + QLatin1Char(':'); }


}  // namespace

// Letters and digits map by offset from the first key of their run, and F-keys by number:
// Qt::Key_F3 gives "F3". Any key not listed gives an empty string.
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

KeyButton::KeyButton(Action action, int slot, QString label, QWidget* parent)
    : QPushButton(parent), action_(action), slot_(slot), label_(std::move(label)) {
    const std::string_view name = ActionName(action);
    // Object names take the form key_<action name>_<slot>.
    setObjectName(QStringLiteral("key_%1_%2").arg(QLatin1String(name.data(), name.size())).arg(slot));
    connect(this, &QPushButton::clicked, this, &KeyButton::Listen);
}

void KeyButton::Show(const Settings& settings) {
    const auto& keys = settings.keys[static_cast<std::size_t>(action_)];
    const auto slot = static_cast<std::size_t>(slot_);
    // A slot past the action's bound keys shows "(none)".
    shown_ = slot < keys.size() ? QString::fromStdString(keys[slot]) : QStringLiteral("(none)");
    setText(listening_ ? tr("Press a key...") : shown_);
    // Mnemonic ampersands are dropped, and the slot is spoken as first or second key.
    setAccessibleName(QString(label_).remove(QLatin1Char('&')) + (slot_ == 0 ? tr(", first key") : tr(", second key")));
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
    // Accepted, so that while listening a key such as Escape or Enter is taken as the binding and
    // does not go on to the dialog.
    event->accept();
    // Auto-repeats are swallowed and the button keeps listening for a fresh press.
    if (event->isAutoRepeat()) return;
    listening_ = false;
    setText(shown_);
    const std::string name = KeyName(event->key());
    // A key without a known name falls back to the text it types. A key with neither gives an
    // empty string, which still goes to the controller.
    emit keyChosen(QString::fromStdString(name.empty() ? event->text().toStdString() : name));
}

// Losing focus cancels listening without choosing a key.
void KeyButton::focusOutEvent(QFocusEvent* event) {
    listening_ = false;
    setText(shown_);
    QPushButton::focusOutEvent(event);
}

SettingsDialog::SettingsDialog(Controller& controller, std::function<void()> changed, QWidget* parent)
    : QDialog(parent), controller_(controller), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);

    // The groups in the schema's order, each a box; the keys a table.
    QGroupBox* group = nullptr;
    QGridLayout* keyGrid = nullptr;
    QFormLayout* form = nullptr;
    for (const SettingSpec& spec : Controller::Schema()) {
        // Settings not marked for the window get no widget.
        if ((spec.places & kInWindow) == 0) continue;
        // A new box opens whenever the group name changes. A group's settings must therefore be
        // consecutive in the schema, or the group appears as a second box.
        if (group == nullptr || group->title() != Words(spec.group)) {
            // Why a key or a button was refused, below the pad's buttons.
            if (group != nullptr && spec.group == "Play") {
                refusal_ = new QLabel;
                refusal_->setObjectName(QStringLiteral("refusal"));
                refusal_->setWordWrap(true);
                layout->addWidget(refusal_);
            }
            group = new QGroupBox(Words(spec.group));
            layout->addWidget(group);
            keyGrid = nullptr;
            form = nullptr;
            if (spec.kind == SettingKind::Key) keyGrid = new QGridLayout(group);
            else form = new QFormLayout(group);
        }
        if (spec.kind != SettingKind::Key) {
            QWidget* field = AddField(spec);
            if (spec.kind == SettingKind::Flag) form->addRow(field);
            else form->addRow(RowLabel(spec), field);
            continue;
        }
        // A fresh QGridLayout reports one row while empty, so the first key row goes to 0. After
        // that, rowCount is one past the last row used.
        const int row = keyGrid->rowCount() == 1 && keyGrid->count() == 0 ? 0 : keyGrid->rowCount();
        // The action is the row number, so the key settings in a grid must follow the Action
        // enum's order.
        const auto action = static_cast<Action>(row);
        auto* label = new QLabel(Words(spec.words));
        keyGrid->addWidget(label, row, 0);
        for (int slot = 0; slot < kKeysPerAction; ++slot) {
            auto* button = new KeyButton(action, slot, Words(spec.words), group);
            if (slot == 0) label->setBuddy(button);
            keyGrid->addWidget(button, row, 1 + slot);
            keyButtons_.push_back(button);
            connect(button, &KeyButton::keyChosen, this, [this, action, slot](const QString& key) {
                // Every binding is decided by the controller. Answer then redraws all buttons from
                // the settings, not only this one.
                Answer(controller_.BindKey(action, slot, key.toStdString()));
            });
        }
        auto* clear = new QPushButton(tr("Clear"), group);
        clear->setObjectName(QStringLiteral("clear_%1").arg(row));
        clear->setAccessibleName(tr("Clear the second key of ") + label->text().remove(QLatin1Char('&')));
        keyGrid->addWidget(clear, row, 3);
        connect(clear, &QPushButton::clicked, this, [this, action] { Answer(controller_.ClearSecondKey(action)); });
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Close);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { Answer(controller_.RestoreDefaults()); });
    // The Close button, and Escape when no key button is listening, close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ShowAll();
}

// A widget for one setting, named as the settings file names it.
QWidget* SettingsDialog::AddField(const SettingSpec& spec) {
    QWidget* widget = nullptr;
    const std::string name = spec.name;
    switch (spec.kind) {
    case SettingKind::Choice: {
        auto* combo = new QComboBox;
        for (const SettingChoice& choice : spec.choices) combo->addItem(Words(choice.words));
        // activated fires only on a user's choice, and the index picks the choice's value, not its
        // words.
        connect(combo, &QComboBox::activated, this, [this, &spec](int index) {
            Answer(controller_.ChangeSetting(spec.name, spec.choices[static_cast<std::size_t>(index)].value));
        });
        widget = combo;
        break;
    }
    case SettingKind::Range: {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(spec.low, spec.high);
        slider->setPageStep(10);
        // valueChanged fires for every step while the slider is dragged, so each step is sent to
        // the controller.
        connect(slider, &QSlider::valueChanged, this,
                [this, name](int value) { Answer(controller_.ChangeSetting(name, std::to_string(value))); });
        widget = slider;
        break;
    }
    case SettingKind::Flag: {
        auto* box = new QCheckBox(Words(spec.words));
        connect(box, &QCheckBox::toggled, this,
                [this, name](bool on) { Answer(controller_.ChangeSetting(name, on ? "yes" : "no")); });
        widget = box;
        break;
    }
    case SettingKind::Key: break;
    }
    widget->setObjectName(QString::fromStdString(name));
    // Each field is recorded with its spec, so that ShowAll can refill it later.
    fields_.emplace_back(&spec, widget);
    return widget;
}

QString SettingsDialog::refusal() const { return refusal_->text(); }

void SettingsDialog::Answer(const SettingAnswer& answer) {
    // Each answer replaces the previous message, whether or not the change was applied.
    refusal_->setText(QString::fromStdString(answer.words));
    ShowAll();
    // The callback hears only of changes the controller applied.
    if (answer.applied) changed_();
}

// The widgets as the settings are, without their signals coming back here.
void SettingsDialog::ShowAll() {
    const Settings& settings = controller_.settings();
    for (KeyButton* button : keyButtons_) button->Show(settings);
    for (const auto& [spec, widget] : fields_) {
        // Without the blocker, setting a slider or check box would emit its signal and send the
        // same value back to the controller.
        const QSignalBlocker blocker(widget);
        const std::string value = controller_.Value(spec->name);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Only the value's first word is matched against the choices. If none matches, the
            // combo keeps its current index.
            const std::string first = value.substr(0, value.find(' '));
            for (std::size_t i = 0; i < spec->choices.size(); ++i) {
                if (spec->choices[i].value == first) combo->setCurrentIndex(static_cast<int>(i));
            }
        } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
            // The slider's value is read as an integer from the setting's text.
            slider->setValue(std::stoi(value));
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            box->setChecked(value == "yes");
        }
    }
}

}  // namespace hopwick
