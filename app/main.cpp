#include <QApplication>

#include "ui/Form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hopwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hopwick.Hopwick"));

    hopwick::Form1 window;
    window.PlaceOnScreen();
    window.show();
    return QApplication::exec();
}
