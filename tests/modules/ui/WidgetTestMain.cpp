// main() for test programs whose code needs a QApplication (widgets, charts).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Without a display (listing the tests at build time, say) the widgets go offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
