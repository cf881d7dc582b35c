// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Interface language files: an INI file (code page 1250) named by the setting NyelviFile, one
// section per window or report named after its object name. Reading replaces the built-in texts
// of a window when it is created; in export mode (the first argument "kiir") every window and
// report writes its built-in texts instead, which gives translators a complete template.
//
// This part knows the key scheme and the file; the widgets and the reports describe their texts
// as components (ui/language.h, report/reportlanguage.h).
#include "base/inifile.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zv {

// Whether the arguments after the program's name ask for export mode: the first is exactly "kiir".
bool IsLanguageExportArgument(const QStringList& arguments);

// One component of a window as the language file keys it ("name.Caption", "name.Hint",
// "name.ItemN", "name[N].Caption").
struct LanguageComponent {
    enum class Kind {
        Action,     // caption and hint
        Panel,      // caption, written only when not empty (panels, group boxes)
        Captioned,  // caption: labels, buttons, check boxes, tab pages
        MenuItem,   // caption, read only; the caption read is also the item's hint
        RadioGroup, // the items from 0, then the caption (written: caption, then items)
        Grid,       // the column titles from 0
    };
    Kind kind = Kind::Captioned;
    QString name;
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
    std::function<QString()> hint;
    std::function<void(const QString&)> setHint;
    std::function<QStringList()> items;
    std::function<void(int, const QString&)> setItem;
};

// A window's texts in the order they are visited: its caption, then its components.
struct LanguageWindow {
    QString section;
    std::function<QString()> caption;
    std::function<void(const QString&)> setCaption;
    QList<LanguageComponent> components;
};

// Applies the keys the section holds; a text whose key is missing stays as it is.
void ReadLanguageSection(const IniDocument& file, const LanguageWindow& window);
// Writes the window's texts into its section. "Caption" is written only into a new section, so
// an existing section keeps its first caption; every other key is overwritten. Menu items are not
// written.
void WriteLanguageSection(IniDocument& file, const LanguageWindow& window);

// What a window or report does with the language file when it is created. Participants take
// part only while LanguageFileInUse; the date dialog takes part always (`always`), so in export
// mode it writes even a file that does not exist yet, and finds none when NyelviFile is empty.
enum class LanguageUse { None, Read, Export, ExportWithoutFile };
LanguageUse CurrentLanguageUse(bool always = false);
// The language file named by NyelviFile, read; empty when none is in use.
IniDocument ReadLanguageFile();
// Changes the language file named by NyelviFile in one rewrite; raises zv::Error when it cannot
// be written. Does nothing when no file is named.
void UpdateLanguageFile(const std::function<void(IniDocument&)>& change);
// The text shown when an export cannot be written, and when no file is named to write into.
QString LanguageWriteFailedText(const QString& reason);
QString NoLanguageFileText();

// Colours as the language file gives them: a 32-bit number with red in the lowest byte, then
// green, then blue; a negative number is a system colour (0x80000000 + its index), which maps to
// the palette role that stands for it. An unknown system colour or other number keeps `current`.
QColor ColorFromWindowsNumber(qint32 number, const QColor& current);
qint32 WindowsNumberFromColor(const QColor& color);
bool IsSystemColorNumber(qint32 number);

// The report layout unit the language file gives places and sizes in: 25.4 / 96 / 0.8 mm.
inline constexpr double kLayoutUnitMm = 25.4 / 96 / 0.8;
int MmToLayoutUnits(double mm);
double LayoutUnitsToMm(int units);

} // namespace zv
