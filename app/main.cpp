#include <QApplication>

#include "ui/GameWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hopwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hopwick.Hopwick"));

    hopwick::GameWindow window;
    window.PlaceOnScreen();
    window.show();
    return QApplication::exec();
}
