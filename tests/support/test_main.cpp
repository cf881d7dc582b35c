// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point, on the offscreen platform unless the environment names another (the keyboard
// tests run on a real X display), so window tests need no display. Programs that test windows get
// a QApplication; the others only link Qt Gui and get a QGuiApplication. The C library's numbers
// stay in the "C" format as in both programs, whatever the locale the tests run under.
#include "base/numberformat.h"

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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    zv::KeepCNumberFormat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
