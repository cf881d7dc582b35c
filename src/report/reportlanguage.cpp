// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportlanguage.h"

#include "base/inifile.h"
#include "base/language.h"
#include "ui/language.h"

#include <cmath>
#include <type_traits>

namespace zv {

namespace {

// Central European, the only character set the reports print in.
constexpr int kCharset = 238;
// Font sizes outside 1 to 72 points read from the file are ignored, and the box keeps its built-in
// size.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 72;

// Only named fixed texts take part. A text with an expression, an unnamed one, or one tagged
// kKeepTextTag is neither written nor read, so its caption stays as the code builds it.
bool takesPart(const ReportBox& box)
{
    return box.kind == ReportBox::Kind::Text && box.expression.isEmpty() && !box.name.isEmpty()
           && box.tag != kKeepTextTag;
}

// The one template serves both halves: with a const definition the bands and boxes are visited as
// const, as WriteReportSection needs, and otherwise they are visited as mutable, as
// ReadReportSection needs.
template <class Definition, class Visit>
void forEachLabel(Definition& report, const Visit& visit)
{
    using Band = std::conditional_t<std::is_const_v<Definition>, const ReportBand, ReportBand>;
    ForEachBand(report, [&](Band& band) {
        for (auto& box : band.boxes)
            if (takesPart(box))
                visit(box);
    });
}

// Builds a box's key from its name and the suffix, e.g. a box named "Cim" and ".Font.Size" give
// "Cim.Font.Size".
QString key(const ReportBox& box, const char* suffix)
{
    return box.name + QLatin1String(suffix);
}

// A place or size read in layout units; the built-in millimetres stay unless the file gives
// another whole number of units that is not negative.
void readLength(const IniDocument& file, const QString& section, const QString& key, double& mm)
{
    // The comparison is made in whole units, so a file written from this same report gives back
    // `current` and the millimetres keep their fractions instead of being rounded to units.
    const int current = MmToLayoutUnits(mm);
    const int units = file.integer(section, key, current);
    if (units != current && units >= 0)
        mm = LayoutUnitsToMm(units);
}

} // namespace

void ReadReportSection(const IniDocument& file, ReportDefinition& report)
{
    const QString& s = report.identifier;
    if (file.hasKey(s, QStringLiteral("ReportTitle")))
        SetReportTitle(report, file.text(s, QStringLiteral("ReportTitle")));
    // Each value is taken only when the file gives a usable one that differs from the built-in, so
    // a partial file changes only what it names.
    forEachLabel(report, [&](ReportBox& box) {
        box.text = file.text(s, key(box, ".Caption"), box.text);
        const QString family = file.text(s, key(box, ".Font.Name"));
        if (!family.trimmed().isEmpty())
            box.font.family = family;
        const int size = file.integer(s, key(box, ".Font.Size"), 0);
        // As with lengths, a size equal to the rounded current one keeps fractional sizes: 8.5 pt
        // rounds to 9, so a file giving 9 leaves 8.5, and one giving 10 sets 10.
        if (size >= kMinFontSize && size <= kMaxFontSize && size != std::lround(box.font.size))
            box.font.size = size;
        // the character set is read and left alone: every text is Unicode here
        const qint32 current = box.systemColor ? box.systemColor : WindowsNumberFromColor(box.color);
        bool ok = false;
        const qint32 color = file.text(s, key(box, ".Font.Color")).toInt(&ok);
        if (ok && color != current) {
            const QColor mapped = ColorFromWindowsNumber(color, box.color);
            // A number that maps to the same colour changes nothing, unless it is a system colour
            // number, which is then remembered in systemColor; any other number clears
            // systemColor.
            if (mapped != box.color || IsSystemColorNumber(color)) {
                box.color = mapped;
                box.systemColor = IsSystemColorNumber(color) ? color : 0;
            }
        }
        readLength(file, s, key(box, ".Top"), box.y);
        readLength(file, s, key(box, ".Left"), box.x);
        readLength(file, s, key(box, ".Width"), box.w);
        readLength(file, s, key(box, ".Height"), box.h);
    });
}

void WriteReportSection(IniDocument& file, const ReportDefinition& report)
{
    const QString& s = report.identifier;
    file.setText(s, QStringLiteral("ReportTitle"), report.title);
    forEachLabel(report, [&](const ReportBox& box) {
        file.setText(s, key(box, ".Caption"), box.text);
        file.setText(s, key(box, ".Font.Name"), box.font.family);
        // Sizes are written rounded to whole points and places in whole layout units, the same
        // forms ReadReportSection compares against.
        file.setInteger(s, key(box, ".Font.Size"), int(std::lround(box.font.size)));
        file.setInteger(s, key(box, ".Font.Charset"), kCharset);
        file.setInteger(s, key(box, ".Font.Color"),
                        box.systemColor ? box.systemColor : WindowsNumberFromColor(box.color));
        file.setInteger(s, key(box, ".Top"), MmToLayoutUnits(box.y));
        file.setInteger(s, key(box, ".Left"), MmToLayoutUnits(box.x));
        file.setInteger(s, key(box, ".Width"), MmToLayoutUnits(box.w));
        file.setInteger(s, key(box, ".Height"), MmToLayoutUnits(box.h));
    });
}

void ExportReportLanguage(const ReportDefinition& report)
{
    UpdateLanguageFile([&](IniDocument& file) { WriteReportSection(file, report); });
}

// Hands UseLanguageFile both the read half and the export half; which of them runs, if either, is
// decided there.
void ApplyReportLanguage(ReportDefinition& report)
{
    UseLanguageFile(
        false, [&](const IniDocument& file) { ReadReportSection(file, report); },
        [&] { ExportReportLanguage(report); });
}

} // namespace zv
