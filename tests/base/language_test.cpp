// SPDX-License-Identifier: GPL-3.0-or-later
// The language file's key scheme, read and written over components held in plain strings.
#include "base/appcontext.h"
#include "base/codepage.h"
#include "base/language.h"
#include "support/appfixture.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <map>

using namespace zv;

namespace {

// A window whose texts live in a map: "Caption", "name", "name.Hint", "name#N" (item N).
struct FakeWindow {
    // Every getter below reads through operator[], so reading a key that was never set adds it
    // with an empty value. A test that compares the whole map therefore also catches a getter
    // called for a key the fixture lacks.
    std::map<QString, QString> texts;

    // The lambdas capture this, so the FakeWindow must outlive every component it hands out. The
    // name is captured by value. items fixes how many entries items() returns, and the default of
    // 0 gives an empty list.
    LanguageComponent component(LanguageComponent::Kind kind, const QString& name, int items = 0)
    {
        LanguageComponent c;
        c.kind = kind;
        c.name = name;
        c.text = [this, name] { return texts[name]; };
        c.setText = [this, name](const QString& v) { texts[name] = v; };
        c.hint = [this, name] { return texts[name + ".Hint"]; };
        c.setHint = [this, name](const QString& v) { texts[name + ".Hint"] = v; };
        // The loop returns exactly items strings, read from "name#0" up to "name#(items-1)", in
        // index order.
        c.items = [this, name, items] {
            QStringList l;
            for (int i = 0; i < items; ++i)
                l << texts[name + '#' + QString::number(i)];
            return l;
        };
        // setItem writes item i under the same "name#i" key that items() reads, so an item that is
        // set and then read back matches.
        c.setItem = [this, name](int i, const QString& v) { texts[name + '#' + QString::number(i)] = v; };
        return c;
    }

    // The components are listed in the order the write test expects their keys. The list has one
    // kind of each scheme: an action with a hint, two panels, a plain captioned control, a menu
    // item, a radio group of three items and a grid of two columns.
    LanguageWindow window()
    {
        using Kind = LanguageComponent::Kind;
        LanguageWindow w;
        w.section = QStringLiteral("frm_Proba");
        w.caption = [this] { return texts["Caption"]; };
        w.setCaption = [this](const QString& v) { texts["Caption"] = v; };
        w.components = {component(Kind::Action, "aUj"),       component(Kind::Panel, "Panel1"),
                        component(Kind::Panel, "Panel2"),     component(Kind::Captioned, "Label1"),
                        component(Kind::MenuItem, "mnTagok"), component(Kind::RadioGroup, "RadioGroup1", 3),
                        component(Kind::Grid, "DBGrid1", 2)};
        return w;
    }

    // Panel2 and mnTagok.Hint are set to empty strings on purpose. DBGrid1 has only column texts
    // and no caption key of its own.
    FakeWindow()
    {
        texts = {{"Caption", "Próba ablak"},
                 {"aUj", "Új sor"},
                 {"aUj.Hint", "Új sor felvétele"},
                 {"Panel1", "Fejléc"},
                 {"Panel2", ""},
                 {"Label1", "név"},
                 {"mnTagok", "Tagok"},
                 {"mnTagok.Hint", ""},
                 {"RadioGroup1", "Rendezés"},
                 {"RadioGroup1#0", "név"},
                 {"RadioGroup1#1", "sorszám"},
                 {"RadioGroup1#2", "város"},
                 {"DBGrid1#0", "tag neve"},
                 {"DBGrid1#1", "telefon"}};
    }
};

// Writes the window into a fresh document. The exported baseline of the later tests is built from
// this.
IniDocument written(FakeWindow& w)
{
    IniDocument file;
    WriteLanguageSection(file, w.window());
    return file;
}

// The expected bytes hold the section header, then Caption, then each component in window order.
// An action gives .Caption and .Hint, and a captioned control or panel gives .Caption. Each line
// ends in CRLF, and the whole text is compared as code page 1250 bytes.
TEST(LanguageSection, WritesEveryKeyOfTheSchemeInOrder)
{
    FakeWindow w;
    // the empty panel and the menu item are not written; radio items have no brackets, columns do
    EXPECT_EQ(ToCp1250(QStringLiteral("[frm_Proba]\r\nCaption=Próba ablak\r\naUj.Caption=Új sor\r\n"
                                      "aUj.Hint=Új sor felvétele\r\nPanel1.Caption=Fejléc\r\nLabel1.Caption=név\r\n"
                                      "RadioGroup1.Caption=Rendezés\r\nRadioGroup1.Item0=név\r\n"
                                      "RadioGroup1.Item1=sorszám\r\nRadioGroup1.Item2=város\r\n"
                                      "DBGrid1[0].Caption=tag neve\r\nDBGrid1[1].Caption=telefon\r\n")),
              written(w).toBytes());
}

TEST(LanguageSection, ACaptionAloneChangesOnlyTheCaption)
{
    FakeWindow w;
    // The snapshot is taken before reading, so the expectation is the full map with only the
    // caption replaced.
    const auto before = w.texts;
    ReadLanguageSection(IniDocument(ToCp1250(QStringLiteral("[frm_Proba]\r\nCaption=Test window\r\n"))), w.window());
    auto expected = before;
    expected["Caption"] = QStringLiteral("Test window");
    EXPECT_EQ(expected, w.texts);
}

TEST(LanguageSection, ReadsItemsColumnsAndMenuItems)
{
    FakeWindow w;
    // The bytes are plain ASCII, so no code page conversion matters here. RadioGroup1[1].Caption
    // and DBGrid1.Item0 use the other kind's key form and must be ignored. Because of that, radio
    // item 1 and grid column 0 keep their texts.
    ReadLanguageSection(IniDocument(QByteArray("[frm_Proba]\r\nRadioGroup1.Item0=name\r\nRadioGroup1.Item2=city\r\n"
                                               "RadioGroup1[1].Caption=wrong\r\nDBGrid1[1].Caption=phone\r\n"
                                               "DBGrid1.Item0=wrong\r\nmnTagok.Caption=Members\r\n")),
                        w.window());
    EXPECT_EQ(w.texts["RadioGroup1#0"], "name");
    EXPECT_EQ(w.texts["RadioGroup1#1"], "sorszám");
    EXPECT_EQ(w.texts["RadioGroup1#2"], "city");
    EXPECT_EQ(w.texts["DBGrid1#0"], "tag neve");
    EXPECT_EQ(w.texts["DBGrid1#1"], "phone");
    // a menu item's caption is its hint as well
    EXPECT_EQ(w.texts["mnTagok"], "Members");
    EXPECT_EQ(w.texts["mnTagok.Hint"], "Members");
}

TEST(LanguageSection, ExportingTwiceKeepsOneSectionAndTheFirstCaption)
{
    FakeWindow w;
    // The first export into the document. The texts then change, and a second write goes into the
    // same document.
    IniDocument file = written(w);
    w.texts["Caption"] = QStringLiteral("Másik cím");
    w.texts["Label1"] = QStringLiteral("név2");
    WriteLanguageSection(file, w.window());
    const QString text = FromCp1250(file.toBytes());
    // After the second write there is still one section header. The existing Caption key keeps its
    // first value, while Label1.Caption takes the new one and appears only once.
    EXPECT_EQ(text.count(QStringLiteral("[frm_Proba]")), 1);
    EXPECT_EQ(file.text(QStringLiteral("frm_Proba"), QStringLiteral("Caption")), QStringLiteral("Próba ablak"));
    EXPECT_EQ(file.text(QStringLiteral("frm_Proba"), QStringLiteral("Label1.Caption")), QStringLiteral("név2"));
    EXPECT_EQ(text.count(QStringLiteral("Label1.Caption")), 1);
}

TEST(LanguageSection, RoundTripChangesExactlyTheEditedTexts)
{
    FakeWindow exported;
    // The document is exported, two keys are edited, and the reader gets a document reparsed from
    // bytes, so the read goes through the serialised form.
    IniDocument file = written(exported);
    file.setText(QStringLiteral("frm_Proba"), QStringLiteral("aUj.Hint"), QStringLiteral("Add a row"));
    file.setText(QStringLiteral("frm_Proba"), QStringLiteral("DBGrid1[0].Caption"), QStringLiteral("member"));
    // A fresh window with the original texts reads the edited file. Only the two edited entries
    // may differ from a fresh FakeWindow's map.
    FakeWindow w;
    ReadLanguageSection(IniDocument(file.toBytes()), w.window());
    auto expected = FakeWindow().texts;
    expected["aUj.Hint"] = QStringLiteral("Add a row");
    expected["DBGrid1#0"] = QStringLiteral("member");
    EXPECT_EQ(expected, w.texts);
}

// The function is true only when the first argument is exactly the lowercase word. Further
// arguments are allowed, upper case does not match, and a later position does not count.
TEST(LanguageFile, ExportModeOnlyForKiirAsTheFirstArgument)
{
    EXPECT_TRUE(IsLanguageExportArgument({QStringLiteral("kiir")}));
    EXPECT_TRUE(IsLanguageExportArgument({QStringLiteral("kiir"), QStringLiteral("más")}));
    EXPECT_FALSE(IsLanguageExportArgument({}));
    EXPECT_FALSE(IsLanguageExportArgument({QStringLiteral("KIIR")}));
    EXPECT_FALSE(IsLanguageExportArgument({QStringLiteral("-x"), QStringLiteral("kiir")}));
}

class LanguageUseTest : public test::AppFixture {};

TEST_F(LanguageUseTest, FollowsTheModeAndTheFileInUse)
{
    struct Case {
        bool exportMode;
        QString file;
        bool inUse;
        bool always;
        LanguageUse expected;
    };
    const QString f = QStringLiteral("/tmp/x.lng");
    // Without export mode, a file in use gives Read, and no file gives None whether always is set
    // or not. In export mode, a file in use gives Export. A named file that is not in use gives
    // Export only with always. No file with always gives ExportWithoutFile.
    const Case cases[] = {
        {false, {}, false, false, LanguageUse::None},
        {false, {}, false, true, LanguageUse::None},
        {false, f, true, false, LanguageUse::Read},
        {true, f, true, false, LanguageUse::Export},
        // a file named but missing: only the date dialog writes it
        {true, f, false, false, LanguageUse::None},
        {true, f, false, true, LanguageUse::Export},
        {true, {}, false, true, LanguageUse::ExportWithoutFile},
    };
    for (const Case& c : cases) {
        app().ExportLanguageMode = c.exportMode;
        app().Beall.NyelviFile = c.file;
        app().Beall.LanguageFileInUse = c.inUse;
        // The streamed values label which row of the table failed.
        EXPECT_EQ(CurrentLanguageUse(c.always), c.expected) << c.exportMode << c.inUse << c.always;
    }
}

TEST_F(LanguageUseTest, ExportWithoutAFileNamedWritesNothing)
{
    // With no file name, UpdateLanguageFile must not call the editing callback at all, so nothing
    // is written.
    app().Beall.NyelviFile.clear();
    bool called = false;
    UpdateLanguageFile([&](IniDocument&) { called = true; });
    EXPECT_FALSE(called);
}

TEST(WindowsColor, NumbersMapToColoursAndBack)
{
    // keep is the colour returned when a number maps to no colour.
    const QColor keep(1, 2, 3);
    // The low byte of the number is red: 0x0000FF is pure red, and 0xFF8000 is blue 255, green
    // 128, red 0.
    EXPECT_EQ(ColorFromWindowsNumber(0x0000FF, keep), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromWindowsNumber(0xFF8000, keep), QColor(0, 128, 255));
    EXPECT_EQ(WindowsNumberFromColor(QColor(0, 128, 255)), 0xFF8000);
    // Plain RGB numbers from 0 to 0xFFFFFF must survive a round trip through QColor unchanged.
    for (qint32 n : {0, 0xFF, 0x123456, 0xFFFFFF})
        EXPECT_EQ(WindowsNumberFromColor(ColorFromWindowsNumber(n, keep)), n);
    // clWindowText and clBtnFace: palette roles
    EXPECT_EQ(ColorFromWindowsNumber(qint32(0x80000008), keep), QGuiApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(ColorFromWindowsNumber(qint32(0x8000000F), keep), QGuiApplication::palette().color(QPalette::Button));
    // no role, "none" and "default": the colour stays
    EXPECT_EQ(ColorFromWindowsNumber(qint32(0x80000002), keep), keep);
    EXPECT_EQ(ColorFromWindowsNumber(0x1FFFFFFF, keep), keep);
    EXPECT_EQ(ColorFromWindowsNumber(0x20000000, keep), keep);
}

TEST(LayoutUnits, AreAThreeHundredthOfAnInchAtEightyPercent)
{
    // The unit is about 0.3307 mm. For example, 23.8 / 0.3307 is 71.97, which becomes 72, so
    // MmToLayoutUnits rounds to the nearest unit. A round trip from 605 units gives 605 back.
    EXPECT_NEAR(kLayoutUnitMm, 0.3307, 0.0001);
    EXPECT_EQ(MmToLayoutUnits(0), 0);
    EXPECT_EQ(MmToLayoutUnits(23.8), 72);
    EXPECT_EQ(MmToLayoutUnits(LayoutUnitsToMm(605)), 605);
}

} // namespace
