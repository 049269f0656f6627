#include "tools/sim/RenderPng.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

#include "ui/Render.h"

namespace hopwick {

namespace {

// Messages from Qt about its own set-up (no runtime directory and the like)
// would only clutter the output of a command-line program.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool EnsureGuiApplication(std::string& error) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (qobject_cast<QGuiApplication*>(app) == nullptr) {
            error = "the program's Qt application cannot paint";
            return false;
        }
        return true;
    }
    qInstallMessageHandler(QuietMessages);
    static int argc = 3;
    static char name[] = "hopwick";
    static char platformFlag[] = "-platform";
    static char platformName[] = "offscreen";
    static char* argv[] = {name, platformFlag, platformName, nullptr};
    // Lives until the program ends: Qt must not be torn down among other
    // static objects.
    new QGuiApplication(argc, argv);
    return true;
}

}  // namespace

bool RenderPng(const Game& game, const std::string& path, std::string& error) {
    if (!EnsureGuiApplication(error)) return false;
    static ScenePainter* painter = new ScenePainter();
    const QImage image = painter->Render(game);
    QImageWriter writer(QFile::decodeName(path.c_str()), "png");
    if (!writer.write(image)) {
        error = "cannot write " + path + ": " + writer.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace hopwick
