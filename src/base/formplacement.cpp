// SPDX-License-Identifier: GPL-3.0-or-later
#include "formplacement.h"

#include "appcontext.h"
#include "inifile.h"

namespace zv {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// Only the far edge counts; a window may start left of or above the work area.
void clampToEdge(int& pos, int& size, int edge)
{
    // A start past the far edge first moves to 0. With edge 1920, pos 1800 and size 300 the window
    // ends at 2100, so pos becomes 1620. With size 2000, pos becomes 0 and size becomes 1920.
    if (pos > edge)
        pos = 0;
    if (pos + size > edge) {
        if (size < edge) {
            pos = edge - size;
        } else {
            pos = 0;
            size = edge;
        }
    }
}

} // namespace

// Reads the settings file on every call, and nothing is clamped here. A missing or non-numeric
// value gives 10.
void LoadFormPos(const QString& section, int& left, int& top)
{
    const IniDocument doc = IniFile(app().SettingsPath).read();
    left = doc.integer(section, kLeft, 10);
    top = doc.integer(section, kTop, 10);
}

void LoadFormBounds(const QString& section, int& left, int& top, int& width, int& height)
{
    const IniDocument doc = IniFile(app().SettingsPath).read();
    left = doc.integer(section, kLeft, 10);
    top = doc.integer(section, kTop, 10);
    // The width and height passed in serve as defaults when the file has no valid value.
    width = doc.integer(section, kWidth, width);
    height = doc.integer(section, kHeight, height);

    const QRect& area = app().WorkArea;
    // The far edges are the work area's origin plus its size, so a work area that does not start
    // at 0 is handled.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    clampToEdge(left, width, right);
    clampToEdge(top, height, bottom);
}

void SaveFormPos(const QString& section, int left, int top)
{
    // Each save takes the settings write lock and rewrites the whole file, keeping the other keys.
    IniFile(app().SettingsPath).update([&](IniDocument& doc) {
        doc.setInteger(section, kLeft, left);
        doc.setInteger(section, kTop, top);
    });
}

void SaveFormBounds(const QString& section, int left, int top, int width, int height)
{
    IniFile(app().SettingsPath).update([&](IniDocument& doc) {
        doc.setInteger(section, kLeft, left);
        doc.setInteger(section, kTop, top);
        doc.setInteger(section, kWidth, width);
        doc.setInteger(section, kHeight, height);
    });
}

} // namespace zv
