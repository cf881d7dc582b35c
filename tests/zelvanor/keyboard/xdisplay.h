// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the X display itself says, for the keyboard tests that type through it.
#include <QProcess>
#include <QWidget>

namespace zv::test {

// Whether the window manager has made the window the active one: Qt may count a window shown as
// active a moment before the keyboard's focus reaches it through the X server, and keys typed in
// that moment go to the window before it.
inline bool activeOnTheDisplay(const QWidget& window)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        return false;
    return xdotool.readAllStandardOutput().trimmed().toULongLong() == window.winId();
}

} // namespace zv::test
