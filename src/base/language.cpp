// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/language.h"

#include "base/appcontext.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <cmath>

namespace zv {

namespace {

const QString kCaption = QStringLiteral("Caption");

QString captionKey(const QString& name)
{
    return name + QStringLiteral(".Caption");
}

QString itemKey(const QString& name, int i)
{
    return name + QStringLiteral(".Item") + QString::number(i);
}

// Column keys put the index in brackets before the suffix: name "Grid" and index 2 give
// "Grid[2].Caption", where itemKey gives "Grid.Item2".
QString columnKey(const QString& name, int i)
{
    return name + u'[' + QString::number(i) + QStringLiteral("].Caption");
}

// Calls `apply` with the value when the section holds the key.
template <class Apply>
void readKey(const IniDocument& file, const QString& section, const QString& key, Apply&& apply)
{
    // A key absent from the section leaves the text untouched; a key present with an empty value
    // still calls apply, with an empty text.
    if (file.hasKey(section, key))
        apply(file.text(section, key));
}

} // namespace

bool IsLanguageExportArgument(const QStringList& arguments)
{
    // Only the first argument counts, and the match is exact and case-sensitive; "kiir" in a later
    // place leaves export mode off.
    return !arguments.isEmpty() && arguments.front() == u"kiir";
}

void ReadLanguageSection(const IniDocument& file, const LanguageWindow& window)
{
    const QString& s = window.section;
    // The window caption comes first, under the plain key "Caption" with no component name in
    // front.
    readKey(file, s, kCaption, window.setCaption);
    for (const LanguageComponent& c : window.components) {
        using Kind = LanguageComponent::Kind;
        switch (c.kind) {
        case Kind::Action:
            readKey(file, s, captionKey(c.name), c.setText);
            readKey(file, s, c.name + QStringLiteral(".Hint"), c.setHint);
            break;
        case Kind::Panel:
        case Kind::Captioned:
            readKey(file, s, captionKey(c.name), c.setText);
            break;
        case Kind::MenuItem:
            // One key feeds both: the caption read becomes the menu item's hint as well.
            readKey(file, s, captionKey(c.name), [&](const QString& v) {
                c.setText(v);
                c.setHint(v);
            });
            break;
        case Kind::RadioGroup: {
            // The count of items the control holds now bounds the keys read: with three items,
            // Item0 to Item2 are looked up and an Item3 in the file is ignored.
            const qsizetype n = c.items().size();
            for (int i = 0; i < n; ++i)
                readKey(file, s, itemKey(c.name, i), [&](const QString& v) { c.setItem(i, v); });
            readKey(file, s, captionKey(c.name), c.setText);
            break;
        }
        case Kind::Grid: {
            const qsizetype n = c.items().size();
            for (int i = 0; i < n; ++i)
                readKey(file, s, columnKey(c.name, i), [&](const QString& v) { c.setItem(i, v); });
            break;
        }
        }
    }
}

void WriteLanguageSection(IniDocument& file, const LanguageWindow& window)
{
    const QString& s = window.section;
    if (!file.hasSection(s))
        file.setText(s, kCaption, window.caption());
    for (const LanguageComponent& c : window.components) {
        using Kind = LanguageComponent::Kind;
        switch (c.kind) {
        case Kind::Action:
            file.setText(s, captionKey(c.name), c.text());
            file.setText(s, c.name + QStringLiteral(".Hint"), c.hint());
            break;
        case Kind::Panel:
            // An empty panel caption writes no key, so a panel with no text of its own adds
            // nothing to the template.
            if (!c.text().isEmpty())
                file.setText(s, captionKey(c.name), c.text());
            break;
        case Kind::Captioned:
            file.setText(s, captionKey(c.name), c.text());
            break;
        case Kind::MenuItem:
            break;
        case Kind::RadioGroup: {
            file.setText(s, captionKey(c.name), c.text());
            // Every current item is written from 0 up; keys for items beyond the current count are
            // left in the file as they were.
            const QStringList items = c.items();
            for (int i = 0; i < items.size(); ++i)
                file.setText(s, itemKey(c.name, i), items[i]);
            break;
        }
        case Kind::Grid: {
            const QStringList titles = c.items();
            for (int i = 0; i < titles.size(); ++i)
                file.setText(s, columnKey(c.name, i), titles[i]);
            break;
        }
        }
    }
}

LanguageUse CurrentLanguageUse(bool always)
{
    const TBeall& b = app().Beall;
    // Traced: not in use and not `always` gives None; otherwise export mode picks Export or
    // ExportWithoutFile by whether NyelviFile is empty; outside export mode an `always` caller
    // whose file is not in use still gets None.
    if (!b.LanguageFileInUse && !always)
        return LanguageUse::None;
    if (app().ExportLanguageMode)
        return b.NyelviFile.isEmpty() ? LanguageUse::ExportWithoutFile : LanguageUse::Export;
    return b.LanguageFileInUse ? LanguageUse::Read : LanguageUse::None;
}

IniDocument ReadLanguageFile()
{
    const TBeall& b = app().Beall;
    return b.LanguageFileInUse ? IniFile(b.NyelviFile).read() : IniDocument();
}

void UpdateLanguageFile(const std::function<void(IniDocument&)>& change)
{
    const QString& path = app().Beall.NyelviFile;
    // Only the path is checked, not LanguageFileInUse: any named file is rewritten.
    if (!path.isEmpty())
        IniFile(path).update(change);
}

QString LanguageWriteFailedText(const QString& reason)
{
    return QStringLiteral("A nyelvi file írása nem sikerült.\n\n%1").arg(reason);
}

QString NoLanguageFileText()
{
    return QStringLiteral("A szövegek kiírása elmarad: a beállításokban nincs nyelvi file megadva.");
}

bool IsSystemColorNumber(qint32 number)
{
    // Negative means the top bit is set, so every number from 0x80000000 upward, read unsigned,
    // counts as a system colour.
    return number < 0;
}

QColor ColorFromWindowsNumber(qint32 number, const QColor& current)
{
    if (!IsSystemColorNumber(number)) {
        if (quint32(number) > 0xFFFFFF)
            return current; // "none", "default" and other non-colours
        // Red sits in the low byte: 0x0080FF gives red 255, green 128, blue 0.
        return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
    }
    struct Role {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    // the system colour indexes that have a palette role of their own
    static const QHash<int, Role> roles{
        {4, {QPalette::Active, QPalette::Window}},
        {5, {QPalette::Active, QPalette::Base}},
        {7, {QPalette::Active, QPalette::WindowText}},
        {8, {QPalette::Active, QPalette::WindowText}},
        {12, {QPalette::Active, QPalette::Mid}},
        {13, {QPalette::Active, QPalette::Highlight}},
        {14, {QPalette::Active, QPalette::HighlightedText}},
        {15, {QPalette::Active, QPalette::Button}},
        {16, {QPalette::Active, QPalette::Dark}},
        {17, {QPalette::Disabled, QPalette::Text}},
        {18, {QPalette::Active, QPalette::ButtonText}},
        {20, {QPalette::Active, QPalette::Light}},
        {21, {QPalette::Active, QPalette::Shadow}},
        {22, {QPalette::Active, QPalette::Midlight}},
        {23, {QPalette::Active, QPalette::ToolTipText}},
        {24, {QPalette::Active, QPalette::ToolTipBase}},
    };
    const auto it = roles.find(int(quint32(number) & 0x7FFFFFFF));
    // 0x80000005 has top byte 0x80 and index 5, so it reads the active Base colour of the
    // application palette; any other top byte keeps `current`.
    if (quint32(number) >> 24 != 0x80 || it == roles.end())
        return current;
    return QGuiApplication::palette().color(it->group, it->role);
}

qint32 WindowsNumberFromColor(const QColor& color)
{
    // The inverse of the plain-colour branch: QColor(255, 128, 0) gives 0x0080FF, 33023; alpha is
    // dropped, and the result is never negative, so never a system colour number.
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

int MmToLayoutUnits(double mm)
{
    // Rounds to the nearest whole unit of about 0.3307 mm: 10 mm gives 30.24, so 30.
    return int(std::lround(mm / kLayoutUnitMm));
}

double LayoutUnitsToMm(int units)
{
    // No rounding back: 30 units give 9.921875 mm, so a round trip from 10 mm lands a little off.
    return units * kLayoutUnitMm;
}

} // namespace zv
