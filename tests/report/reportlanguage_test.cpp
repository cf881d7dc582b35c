// SPDX-License-Identifier: GPL-3.0-or-later
// Reports and the language file: the keys of a label, what is refused, and the title.
#include "base/codepage.h"
#include "base/inifile.h"
#include "base/language.h"
#include "report/reportlanguage.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Builds the design that every test starts from. It has a title box that shows the title, and a
// named italic label with a width. It also has a label named with kKeepTextTag, an unnamed label,
// a Value in the detail band, and a named label in the summary band. Each of these is a case that
// the language file treats differently.
ReportDefinition probeReport()
{
    ReportDefinition def;
    def.title = QStringLiteral("Befizetések");
    def.identifier = QStringLiteral("qrProba");
    ReportBox title = Label(0, 1.3, def.title, Font(16, QStringLiteral("b")));
    // showsTitle ties this box to def.title, so reading ReportTitle also changes this box's text,
    // as checked at the end of ReadsEveryKeyOfALabel.
    title.showsTitle = true;
    def.pageHeader.add(title);
    // The place is given as x 1.3, y 23.8 and width 30.1. ExportThenReadKeepsThePlacesExactly
    // reads these back as b.x, b.y and b.w, and the export writes them as Left=4, Top=72 and
    // Width=91.
    def.pageHeader.add(Label(1.3, 23.8, QStringLiteral("tag neve"), Font(10, QStringLiteral("i")), 30.1)
                           .named(QStringLiteral("QRLabel1")));
    def.pageHeader.add(Label(0, 9.3, QStringLiteral("2024.01.01 - 2024.12.31"), Font(10))
                           .named(QStringLiteral("QRLabel2"), kKeepTextTag));
    def.pageHeader.add(Label(0, 14.6, QStringLiteral("adat"), Font(10))); // unnamed
    def.detail.add(Value(0, 1.3, 50, QStringLiteral("Ugyfel_nev"), Font(10)));
    def.summary.add(Label(2.6, 1.3, QStringLiteral("mindösszesen"), Font(10)).named(QStringLiteral("QRLabel3")));
    return def;
}

// Writes the section into an empty document and decodes its CP1250 bytes, so the expected text,
// accented letters included, can be compared as a QString.
QString exported(const ReportDefinition& def)
{
    IniDocument file;
    WriteReportSection(file, def);
    return FromCp1250(file.toBytes());
}

// Prepends a section header that matches def.identifier and encodes the text as CP1250 before
// reading it over the design. Any key the text leaves out keeps its design value.
ReportDefinition readInto(const QString& section)
{
    ReportDefinition def = probeReport();
    ReadReportSection(IniDocument(ToCp1250(QStringLiteral("[qrProba]\r\n") + section)), def);
    return def;
}

// Searches the bands in the order page header, detail, summary. It throws when no box has the
// name, so a wrong name fails the test instead of returning a reference to nothing.
const ReportBox& box(const ReportDefinition& def, const QString& name)
{
    for (const ReportBand* band : {&def.pageHeader, &def.detail, &def.summary})
        for (const ReportBox& b : band->boxes)
            if (b.name == name)
                return b;
    throw std::runtime_error("no box " + name.toStdString());
}

// The title comes first, then nine keys for each named label in band order. QRLabel2, the unnamed
// label and the Value are absent. A width or height the design never set is written as 0.
TEST(ReportLanguage, WritesTheTitleAndNineKeysPerLabel)
{
    // tag 999, unnamed texts and values take no part; places in layout units
    EXPECT_EQ(exported(probeReport()),
              QStringLiteral("[qrProba]\r\nReportTitle=Befizetések\r\n"
                             "QRLabel1.Caption=tag neve\r\nQRLabel1.Font.Name=Tahoma\r\nQRLabel1.Font.Size=10\r\n"
                             "QRLabel1.Font.Charset=238\r\nQRLabel1.Font.Color=0\r\nQRLabel1.Top=72\r\n"
                             "QRLabel1.Left=4\r\nQRLabel1.Width=91\r\nQRLabel1.Height=0\r\n"
                             "QRLabel3.Caption=mindösszesen\r\nQRLabel3.Font.Name=Tahoma\r\nQRLabel3.Font.Size=10\r\n"
                             "QRLabel3.Font.Charset=238\r\nQRLabel3.Font.Color=0\r\nQRLabel3.Top=4\r\n"
                             "QRLabel3.Left=8\r\nQRLabel3.Width=0\r\nQRLabel3.Height=0\r\n"));
}

TEST(ReportLanguage, ReadsEveryKeyOfALabel)
{
    // The font style has no key in the file. Font.Color=255 is read as QColor(255, 0, 0), with the
    // low byte giving the red part.
    const ReportDefinition def = readInto(QStringLiteral(
        "ReportTitle=Payments\r\nQRLabel1.Caption=member\r\nQRLabel1.Font.Name=Arial\r\nQRLabel1.Font.Size=12\r\n"
        "QRLabel1.Font.Charset=0\r\nQRLabel1.Font.Color=255\r\nQRLabel1.Top=80\r\nQRLabel1.Left=10\r\n"
        "QRLabel1.Width=100\r\nQRLabel1.Height=20\r\nQRLabel2.Caption=never\r\n"));
    const ReportBox& b = box(def, QStringLiteral("QRLabel1"));
    EXPECT_EQ(b.text, QStringLiteral("member"));
    EXPECT_EQ(b.font.family, QStringLiteral("Arial"));
    EXPECT_EQ(b.font.size, 12);
    EXPECT_TRUE(b.font.italic);
    EXPECT_EQ(b.color, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(b.y, 80 * kLayoutUnitMm);
    EXPECT_DOUBLE_EQ(b.x, 10 * kLayoutUnitMm);
    EXPECT_DOUBLE_EQ(b.w, 100 * kLayoutUnitMm);
    EXPECT_DOUBLE_EQ(b.h, 20 * kLayoutUnitMm);
    // QRLabel2 carries kKeepTextTag, so its Caption line is ignored and the design text stays.
    EXPECT_EQ(box(def, QStringLiteral("QRLabel2")).text, QStringLiteral("2024.01.01 - 2024.12.31"));
    // the title follows everywhere it is shown
    EXPECT_EQ(def.title, QStringLiteral("Payments"));
    // Box 0 of the page header is the title box made with showsTitle.
    EXPECT_EQ(def.pageHeader.boxes[0].text, QStringLiteral("Payments"));
}

TEST(ReportLanguage, ValuesThatCannotApplyKeepTheDesign)
{
    const ReportBox design = box(probeReport(), QStringLiteral("QRLabel1"));
    // Each line is a value the reader must refuse: a fractional or non-numeric size, sizes of 0
    // and 73, negative extents, a non-numeric place, an empty font name, and two colour values it
    // does not accept. One bad key must leave every field of the box as designed, not just the
    // field it names.
    for (const char* bad : {"QRLabel1.Font.Size=10.5", "QRLabel1.Font.Size=nagy", "QRLabel1.Font.Size=0",
                            "QRLabel1.Font.Size=73", "QRLabel1.Width=-5", "QRLabel1.Height=-1", "QRLabel1.Top=x",
                            "QRLabel1.Font.Name=", "QRLabel1.Font.Color=piros", "QRLabel1.Font.Color=536870912"}) {
        const ReportBox b = box(readInto(QString::fromLatin1(bad) + QStringLiteral("\r\n")),
                                QStringLiteral("QRLabel1"));
        EXPECT_EQ(b.font, design.font) << bad;
        EXPECT_EQ(b.color, design.color) << bad;
        EXPECT_EQ(b.x, design.x) << bad;
        EXPECT_EQ(b.y, design.y) << bad;
        EXPECT_EQ(b.w, design.w) << bad;
        EXPECT_EQ(b.h, design.h) << bad;
    }
}

TEST(ReportLanguage, ExportThenReadKeepsThePlacesExactly)
{
    // Reads back into the very definition it came from, so the places must stay at their
    // millimetre values and not become whole multiples of kLayoutUnitMm.
    ReportDefinition def = probeReport();
    IniDocument file;
    WriteReportSection(file, def);
    ReadReportSection(file, def);
    const ReportBox& b = box(def, QStringLiteral("QRLabel1"));
    EXPECT_EQ(b.x, 1.3);
    EXPECT_EQ(b.y, 23.8);
    EXPECT_EQ(b.w, 30.1);
}

TEST(ReportLanguage, SystemColourIsShownByItsRoleAndWrittenBackUnchanged)
{
    // This negative colour number is shown as the palette's WindowText colour. The export must
    // still write back the same number, not the RGB value shown on screen.
    ReportDefinition def = readInto(QStringLiteral("QRLabel3.Font.Color=-2147483640\r\n"));
    EXPECT_EQ(box(def, QStringLiteral("QRLabel3")).color, QGuiApplication::palette().color(QPalette::WindowText));
    EXPECT_TRUE(exported(def).contains(QStringLiteral("QRLabel3.Font.Color=-2147483640\r\n")));
}

} // namespace
