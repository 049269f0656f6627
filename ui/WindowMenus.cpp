// The window's menus: File, Help and Game, each item an intent of the
// controller, enabled and checked as the controller answers.
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

#include "ui/GameWindow.h"

namespace hopwick {

namespace {

// The menu bar without its keyboard mode. In that mode a lone Alt tap, or
// Escape out of a menu, leaves the bar holding the keyboard with nothing on
// screen to show it, and the arrows go to the bar instead of the game. Alt
// and a marked letter still open a menu, and the arrows still move through
// an open one.
class MenuBarStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// File and Help as the game first had them, then what this game adds: the
// Game menu, whose items have shortcuts and check marks.
void GameWindow::AddMenus() {
    auto* menuBarStyle = new MenuBarStyle;
    menuBarStyle->setParent(menuBar());
    menuBar()->setStyle(menuBarStyle);
    QMenu* file = AddMenu(QStringLiteral("&File"), "mnuFile");
    AddItem(file, QStringLiteral("Exit"), "mnuExit", MenuItem::Exit);
    QMenu* help = AddMenu(QStringLiteral("&Help"), "mnuHelp");
    AddItem(help, QStringLiteral("How To Play"), "mnuHTP", MenuItem::HowToPlay);
    AddItem(help, QStringLiteral("About"), "mnuAbout", MenuItem::About);
    QMenu* game = AddMenu(QStringLiteral("&Game"), "mnuGame");
    AddItem(game, tr("&New Game"), "mnuNewGame", MenuItem::NewGame);
    AddItem(game, tr("&Pause"), "mnuPause", MenuItem::Pause);
    AddItem(game, tr("&Sound"), "mnuSound", MenuItem::Sound);
    AddItem(game, tr("S&ettings..."), "mnuSettings", MenuItem::Settings);
    AddItem(game, QStringLiteral("Records..."), "mnuRecords", MenuItem::Records);
    findChild<QAction*>(QStringLiteral("mnuNewGame"))->setShortcut(QKeySequence::New);
    findChild<QAction*>(QStringLiteral("mnuSound"))->setShortcut(Qt::Key_M);
    for (const char* checked : {"mnuPause", "mnuSound"}) findChild<QAction*>(QLatin1String(checked))->setCheckable(true);
}

// A menu of the menu bar holds the game while it is open.
QMenu* GameWindow::AddMenu(const QString& title, const char* name) {
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        ++menusOpen_;
        SyncHeld();
    });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        --menusOpen_;
        SyncHeld();
    });
    return menu;
}

void GameWindow::AddItem(QMenu* menu, const QString& text, const char* name, MenuItem item) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, item] { Choose(item); });
    items_.emplace_back(action, item);
}

void GameWindow::Choose(MenuItem item) {
    if (closed_) return;
    switch (item) {
    case MenuItem::NewGame: NewGame(); return;
    case MenuItem::Settings: OpenSettings(); return;
    case MenuItem::Records: OpenRecords(); return;
    case MenuItem::Sound: ShowNote(QString::fromStdString(controller_.ToggleSound())); break;
    default: Do(controller_.Choose(item)); break;
    }
    AfterSession();
}

// Each item as the controller has it; a check mark only where it differs,
// so that Qt does not hear of a change that is none.
void GameWindow::ShowMenuStates() {
    for (const auto& [action, item] : items_) {
        const ItemState state = controller_.Item(item);
        if (action->isEnabled() != state.enabled) action->setEnabled(state.enabled);
        if (action->isCheckable() && action->isChecked() != state.checked) action->setChecked(state.checked);
    }
}

}  // namespace hopwick
