#include <QApplication>

#include <gtest/gtest.h>

// The window tests need a QApplication; without a display they run on Qt's
// offscreen platform (the test's environment sets it as well).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
