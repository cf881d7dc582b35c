// Test entry point on the offscreen platform, so window tests need no display. Programs that test
// windows get a QApplication; the others only link Qt Gui and get a QGuiApplication.
#include <gtest/gtest.h>

#if ZV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
