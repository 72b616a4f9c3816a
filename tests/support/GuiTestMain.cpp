#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

// Test programs run inside a QApplication so that painting, fonts, PDF
// writing and widgets work. Without a display (no DISPLAY, or a run outside
// the live harness) the offscreen platform is used.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
