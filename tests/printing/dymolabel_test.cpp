// SPDX-License-Identifier: GPL-3.0-or-later
// The label-printer label: the command line byte for byte, the argument list, the batch file,
// the label file's layout, the label drawn here, the stored choices and the dialog.
#include "printing/dymodialog.h"
#include "printing/dymolabel.h"

#include "base/inifile.h"
#include "exchange/programstart.h"
#include "report/reportfonts.h"
#include "printingfixture.h"
#include "support/errorof.h"
#include "support/modal.h"
#include "support/reporttest.h"
#include "support/testutil.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace zv {

namespace {

using test::errorOf;
using test::FindText;

// A landscape address label of 88.9 x 27.94 mm (lengths in twips: 144 are 2.54 mm) with the four
// address objects, a further text object and a picture the program has no text for.
const QByteArray kLabelFile = R"(<?xml version="1.0" encoding="utf-8"?>
<DieCutLabel Version="8.0" Units="twips">
  <PaperOrientation>Landscape</PaperOrientation>
  <Id>Address</Id>
  <PaperName>99010 Standard Address</PaperName>
  <DrawCommands>
    <RoundRectangle X="0" Y="0" Width="1584" Height="5040" Rx="270" Ry="270" />
  </DrawCommands>
  <ObjectInfo>
    <TextObject>
      <Name>ugyfel_nev</Name>
      <HorizontalAlignment>Left</HorizontalAlignment>
      <VerticalAlignment>Top</VerticalAlignment>
      <TextFitMode>ShrinkToFit</TextFitMode>
      <StyledText>
        <Element>
          <String>Név</String>
          <Attributes>
            <Font Family="Arial" Size="12" Bold="True" Italic="False" Underline="False" Strikeout="False" />
          </Attributes>
        </Element>
      </StyledText>
    </TextObject>
    <Bounds X="288" Y="144" Width="4608" Height="432" />
  </ObjectInfo>
  <ObjectInfo>
    <TextObject>
      <Name>kapcsolat</Name>
      <StyledText><Element><String>-</String></Element></StyledText>
    </TextObject>
    <Bounds X="3600" Y="576" Width="1296" Height="288" />
  </ObjectInfo>
  <ObjectInfo>
    <TextObject>
      <Name>cim_varos</Name>
      <StyledText><Element><String>Város</String><Attributes><Font Family="Arial" Size="10" Bold="False" /></Attributes></Element></StyledText>
    </TextObject>
    <Bounds X="288" Y="576" Width="3168" Height="288" />
  </ObjectInfo>
  <ObjectInfo>
    <TextObject>
      <Name>cim_cim</Name>
      <StyledText><Element><String>Cím</String><Attributes><Font Family="Arial" Size="10" /></Attributes></Element></StyledText>
    </TextObject>
    <Bounds X="288" Y="864" Width="4608" Height="288" />
  </ObjectInfo>
  <ObjectInfo>
    <ImageObject>
      <Name>logo</Name>
    </ImageObject>
    <Bounds X="4320" Y="1152" Width="576" Height="288" />
  </ObjectInfo>
  <ObjectInfo>
    <Bounds X="288" Y="1152" Width="1440" Height="432" />
    <TextObject>
      <Name>cim_irsz</Name>
      <HorizontalAlignment>Right</HorizontalAlignment>
      <VerticalAlignment>Middle</VerticalAlignment>
      <StyledText><Element><String>1111</String><Attributes><Font Family="Arial" Size="14" Bold="True" /></Attributes></Element></StyledText>
    </TextObject>
  </ObjectInfo>
</DieCutLabel>
)";

const DymoAddress kExample{QStringLiteral("Minta Név"), QStringLiteral("1111"), QStringLiteral("Budapest"),
                           QStringLiteral("Fő utca 1")};

// Each case's expected line is the exact byte sequence, so any change in quoting, order of the
// objdata pairs, blanks or character recoding shows up as a mismatch.
TEST(DymoCommandLine, IsTheLabelProgramsLineByteForByte)
{
    // what labels the case in a failure, line is the expected output compared with
    // DymoCommandLine's result.
    const struct {
        const char* what;
        QString printer;
        QString file;
        DymoAddress address;
        QByteArray line;
    } cases[] = {
        {"the example: é and ő recoded", QStringLiteral("LabelWriter 450"), QStringLiteral("D:\\labels\\cim.lwl"),
         kExample,
         "printlabel /printer \"LabelWriter 450\" /tray 0 /copies 1 /objdata \"ugyfel_nev=Minta N\x82v\" "
         "/objdata \"cim_irsz=1111\" /objdata \"cim_varos=Budapest\" /objdata \"cim_cim=F\x8B utca 1\" "
         "\"D:\\labels\\cim.lwl\""},
        // Ő 0xD5 -> 0x8A, ő 0xF5 -> 0x8B, Ű 0xDB -> 0xEB, ű 0xFB stays; the printer and the file
        // stay in code page 1250 (é 0xE9, ő 0xF5)
        {"ő and Ű in code page 852",
         QStringLiteral("Címkéző"),
         QStringLiteral("/home/titkár/cím.lwl"),
         {QStringLiteral("Győri Ödön Űrhajós"), QStringLiteral("9000"), QStringLiteral("Győr"),
          QStringLiteral("Ősz u. 1, fűz")},
         "printlabel /printer \"C\xEDmk\xE9z\xF5\" /tray 0 /copies 1 /objdata \"ugyfel_nev=Gy\x8Bri \x99"
         "d\x94n \xEBrhaj\xA2s\" /objdata \"cim_irsz=9000\" /objdata \"cim_varos=Gy\x8Br\" "
         "/objdata \"cim_cim=\x8Asz u. 1, f\xFBz\" \"/home/tit\x6B\xE1r/c\xEDm.lwl\""},
        {"a tab and line breaks become blanks, nulls are empty",
         QStringLiteral("P"),
         QStringLiteral("f.lwl"),
         {QStringLiteral("A\tB"), QString(), QStringLiteral("Pécs\r\n"), QStringLiteral("Fő u.\t1")},
         "printlabel /printer \"P\" /tray 0 /copies 1 /objdata \"ugyfel_nev=A B\" /objdata \"cim_irsz=\" "
         "/objdata \"cim_varos=P\x82"
         "cs  \" /objdata \"cim_cim=F\x8B u. 1\" \"f.lwl\""},
    };
    // The third case shows that a tab becomes one blank, that each of \r and \n becomes a blank
    // ("Pécs\r\n" ends in two blanks), and that a null postal code gives an empty "cim_irsz="
    // value rather than dropping the pair.
    for (const auto& c : cases)
        EXPECT_EQ(DymoCommandLine(c.printer, c.file, c.address), c.line) << c.what;
}

TEST(DymoArguments, EachTextIsOneArgumentSoAQuotationMarkIsOnlyACharacter)
{
    // The name holds quotation marks and a fake "/copies 99" switch, and the city holds a tab, so
    // the test shows how DymoArguments treats text that would break a command line.
    const DymoAddress address{QStringLiteral("Kovács \"Kovi\" Béla\" /copies 99 \""), QStringLiteral("1111"),
                              QStringLiteral("Buda\tpest"), QStringLiteral("Fő utca 1")};
    // The printer, each objdata value and the label path stay whole in one element each, quotes
    // included, so nothing can be read as an extra switch; only the tab is still turned into a
    // blank, as on the command line.
    const QStringList expected{QStringLiteral("/printer"),
                               QStringLiteral("Label \"Writer\""),
                               QStringLiteral("/tray"),
                               QStringLiteral("0"),
                               QStringLiteral("/copies"),
                               QStringLiteral("1"),
                               QStringLiteral("/objdata"),
                               QStringLiteral("ugyfel_nev=Kovács \"Kovi\" Béla\" /copies 99 \""),
                               QStringLiteral("/objdata"),
                               QStringLiteral("cim_irsz=1111"),
                               QStringLiteral("/objdata"),
                               QStringLiteral("cim_varos=Buda pest"),
                               QStringLiteral("/objdata"),
                               QStringLiteral("cim_cim=Fő utca 1"),
                               QStringLiteral("/home/a b/cím \"1\".lwl")};
    // Unlike DymoCommandLine, the result is a QStringList of Unicode strings, so "Kovács" and
    // "cím" keep their accents and no code-page recoding is applied.
    EXPECT_EQ(DymoArguments(QStringLiteral("Label \"Writer\""), QStringLiteral("/home/a b/cím \"1\".lwl"), address),
              expected);
}

class DymoTest : public test::PrintingTest {
protected:
    // Each test starts with an empty search path, a recording program starter and a recording
    // label printer, so no real program or printer is touched unless a test opts in.
    void SetUp() override
    {
        PrintingTest::SetUp();
        MessageBoxSeam::install();
        FileDialogSeam::install();
        // the search path holds no label program unless a test puts one there
        ASSERT_TRUE(searchPath.isValid());
        // The original PATH is kept so TearDown can restore it and tests that need the PDF tools
        // can put it back early.
        savedPath = qgetenv("PATH");
        qputenv("PATH", searchPath.path().toLocal8Bit());
        // The starter records every start and returns startSucceeds, which lets a test force the
        // "cannot be started" error.
        SetProgramStarter([this](const QString& program, const QStringList& arguments, const QString& folder) {
            started.append({program, arguments, folder});
            return startSucceeds;
        });
        // The drawn label is copied into the optional so tests can check both that printing
        // happened and what was printed.
        SetLabelPrinter([this](const ReportDefinition& label, const QString& printer) {
            printed.emplace(label);
            printedOn = printer;
        });
        // The sample label file lives in the test's UserFolder under a name other than the one
        // ReadDymoSettings proposes by default.
        labelFile = dir.filePath(QStringLiteral("cimke.lwl"));
        writeFile(labelFile, kLabelFile);
    }
    void TearDown() override
    {
        // A non-zero count means a queued modal handler never ran, i.e. the expected dialog was
        // not shown.
        EXPECT_EQ(test::discardModalActions(), 0);
        // Teardown undoes SetUp in reverse order, resetting the seams to their defaults before
        // PATH and the dialog seams are restored.
        SetLabelPrinter({});
        SetProgramStarter({});
        qputenv("PATH", savedPath);
        FileDialogSeam::uninstall();
        MessageBoxSeam::uninstall();
        PrintingTest::TearDown();
    }

    // An executable "printlabel" in UserFolder; it is never run, the starter only records it.
    QString putLabelProgram()
    {
        // The program is put in UserFolder, not in the empty search path, and the start test
        // expects exactly this path, so UserFolder is where the label program is found.
        QString program = dir.filePath(QStringLiteral("printlabel"));
        writeFile(program, "#!/bin/sh\nexit 1\n");
        // Owner read, write and execute only, which is enough for it to count as an executable to
        // be found.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }

    // The batch file's raw bytes, so the CRLF ending and code-page bytes can be compared exactly.
    QByteArray batch() const { return readFile(DymoBatchPath()); }

    // One recorded call to the program starter.
    struct Start {
        QString program;
        QStringList arguments;
        QString folder;
    };
    QTemporaryDir searchPath;
    QByteArray savedPath;
    QList<Start> started;
    // Tests set this to false to make the next start fail.
    bool startSucceeds = true;
    // Empty until the label printer seam is called; the drawing path is taken only when no label
    // program is found.
    std::optional<ReportDefinition> printed;
    QString printedOn;
    QString labelFile;
};

TEST_F(DymoTest, WithTheLabelProgramTheBatchIsWrittenAndTheProgramStartedWithArguments)
{
    const QString program = putLabelProgram();
    // A longer earlier content proves the batch file is rewritten from the start, not overwritten
    // in place, since any leftover tail would break the equality below.
    writeFile(DymoBatchPath(), "an earlier, longer line that must not survive\r\n");
    PrintDymoLabel(QStringLiteral("LabelWriter 450"), labelFile, kExample);

    // The batch holds the same bytes as DymoCommandLine followed by CRLF, even though the program
    // itself gets the argument list.
    EXPECT_EQ(batch(), DymoCommandLine(QStringLiteral("LabelWriter 450"), labelFile, kExample) + "\r\n");
    EXPECT_EQ(QFileInfo(DymoBatchPath()).fileName(), QStringLiteral("DymoUgyf.bat"));
    // The batch file is DymoUgyf.bat directly in UserFolder.
    EXPECT_EQ(QFileInfo(DymoBatchPath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, program);
    EXPECT_EQ(started[0].arguments, DymoArguments(QStringLiteral("LabelWriter 450"), labelFile, kExample));
    EXPECT_EQ(started[0].folder, app().UserFolder);
    // With the program present, nothing is drawn or sent to the label printer.
    EXPECT_FALSE(printed);

    // a program that cannot be started is reported, not swallowed
    startSucceeds = false;
    const QString error = errorOf([&] { PrintDymoLabel(QStringLiteral("LabelWriter 450"), labelFile, kExample); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("A címkenyomtató program nem indítható"))) << error.toStdString();
    // The error names the program path so the user can see which file could not be run.
    EXPECT_TRUE(error.contains(program));
}

TEST_F(DymoTest, WithoutTheLabelProgramTheLabelIsDrawnFromTheLabelFileAndPrinted)
{
    // No printlabel exists anywhere reachable, so the fallback path runs: the label file is read
    // and drawn here.
    PrintDymoLabel(QStringLiteral("LabelWriter 450"), labelFile, kExample);
    EXPECT_TRUE(started.isEmpty());
    // The batch file is still written on the drawing path.
    EXPECT_EQ(batch(), DymoCommandLine(QStringLiteral("LabelWriter 450"), labelFile, kExample) + "\r\n");
    ASSERT_TRUE(printed);
    EXPECT_EQ(printedOn, QStringLiteral("LabelWriter 450"));

    // one page of the label's size, read the way the label is read
    qputenv("PATH", savedPath); // for the PDF tools
    const QString pdf = dir.filePath(QStringLiteral("cimke.pdf"));
    // The drawn report gives exactly one page.
    EXPECT_EQ(WritePdf(*printed, nullptr, pdf), 1);
    const QString info = test::RunTool(QStringLiteral("pdfinfo"), {pdf});
    // 88.9 mm by 27.94 mm is 3.5 by 1.1 inches, i.e. 252 by 79.2 points at 72 points per inch, so
    // the page size comes from the label file's rectangle.
    EXPECT_TRUE(info.contains(QStringLiteral("252 x 79.2 pts"))) << info.toStdString(); // 3.5 x 1.1 inches exactly
    const QString text = test::RunTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Each address field appears as text in the PDF, so the four objects were filled with the
    // member's data.
    for (const char* line : {"Minta Név", "Budapest", "Fő utca 1", "1111"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

TEST_F(DymoTest, AFileThatCannotBeReadAndAPrinterThatRefusesAreReported)
{
    const QString missing = dir.filePath(QStringLiteral("nincs.lwl"));
    // A missing label file fails with a message that starts with its path, and nothing reaches the
    // printer.
    QString error = errorOf([&] { PrintDymoLabel(QStringLiteral("P"), missing, kExample); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("A címke file nem használható: ") + missing)) << error.toStdString();
    EXPECT_FALSE(printed);

    // the real printer path: a printer the system does not know refuses the job
    SetLabelPrinter({});
    // The printer name is quoted with Hungarian quotation marks in the error.
    error = errorOf([&] { PrintDymoLabel(QStringLiteral("Nincs ilyen nyomtató"), labelFile, kExample); });
    EXPECT_TRUE(error.contains(QStringLiteral("„Nincs ilyen nyomtató”"))) << error.toStdString();

    // a batch file that cannot be written stops everything before the program starts
    putLabelProgram();
    // A directory named like the batch file makes the write fail; the old batch file is removed
    // first so mkdir can succeed.
    QFile::remove(DymoBatchPath());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DymoUgyf.bat")));
    error = errorOf([&] { PrintDymoLabel(QStringLiteral("P"), labelFile, kExample); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("A(z) %1 file nem írható").arg(DymoBatchPath())))
        << error.toStdString();
    // Nothing was started, so the batch file is written, and checked, before the program is
    // started.
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(DymoTest, TheLabelFileGivesThePaperAndTheBoundsOfTheFourTextObjects)
{
    // Lengths are converted from twips to millimetres at 1440 twips per inch: 5040 twips is 3.5 in
    // = 88.9 mm and 1584 twips is 1.1 in = 27.94 mm.
    const LabelFileLayout layout = ReadLabelFile(labelFile);
    // In landscape the rectangle's Height (5040) becomes the paper width and its Width (1584) the
    // paper height.
    EXPECT_NEAR(layout.paper.width(), 88.9, 1e-9);
    EXPECT_NEAR(layout.paper.height(), 27.94, 1e-9);
    // "kapcsolat" and the picture are left out; the order is the file's
    ASSERT_EQ(layout.objects.size(), 4u);
    // Each row is what one text object must give after conversion, e.g. ugyfel_nev's X=288, Y=144,
    // Width=4608, Height=432 twips become 5.08, 2.54, 81.28 and 7.62 mm.
    const struct {
        const char* name;
        QRectF bounds;
        double size;
        bool bold;
        Qt::Alignment align;
        bool shrink;
    } expected[] = {
        {"ugyfel_nev", {5.08, 2.54, 81.28, 7.62}, 12, true, Qt::AlignLeft | Qt::AlignTop, true},
        {"cim_varos", {5.08, 10.16, 55.88, 5.08}, 10, false, Qt::AlignLeft | Qt::AlignTop, false},
        {"cim_cim", {5.08, 15.24, 81.28, 5.08}, 10, false, Qt::AlignLeft | Qt::AlignTop, false},
        {"cim_irsz", {5.08, 20.32, 25.4, 7.62}, 14, true, Qt::AlignRight | Qt::AlignVCenter, false},
    };
    // The font family comes from each object's Font element, here Arial for all four.
    for (std::size_t i = 0; i < 4; ++i) {
        const LabelFileLayout::TextObject& o = layout.objects[i];
        const auto& e = expected[i];
        EXPECT_EQ(o.name, QLatin1String(e.name));
        EXPECT_NEAR(o.bounds.x(), e.bounds.x(), 1e-9) << e.name;
        EXPECT_NEAR(o.bounds.y(), e.bounds.y(), 1e-9) << e.name;
        EXPECT_NEAR(o.bounds.width(), e.bounds.width(), 1e-9) << e.name;
        EXPECT_NEAR(o.bounds.height(), e.bounds.height(), 1e-9) << e.name;
        EXPECT_EQ(o.font.family, QStringLiteral("Arial")) << e.name;
        EXPECT_EQ(o.font.size, e.size) << e.name;
        EXPECT_EQ(o.font.bold, e.bold) << e.name;
        EXPECT_EQ(o.align, e.align) << e.name;
        EXPECT_EQ(o.shrinkToFit, e.shrink) << e.name;
    }
}

TEST_F(DymoTest, LabelFilesThatAreNotLabelLayoutsAreRefusedWithTheirName)
{
    const struct {
        const char* what;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"cut off", kLabelFile.left(kLabelFile.size() / 2), "nem érvényes XML"},
        {"empty", "", "nem érvényes XML"},
        {"another XML", "<html><body/></html>", "nem DYMO címke"},
        {"other units", QByteArray(kLabelFile).replace("twips", "pixels"), "mértékegység"},
        {"no label size", QByteArray(kLabelFile).replace("RoundRectangle", "Ellipse"), "mérete"},
        {"a size that is no number", QByteArray(kLabelFile).replace("Width=\"1584\"", "Width=\"sok\""), "Hibás méret"},
        {"a place metres away", QByteArray(kLabelFile).replace("Width=\"1584\"", "Width=\"1.3e18\""), "Hibás méret"},
        {"none of the four objects",
         "<DieCutLabel Units=\"twips\"><DrawCommands><Rectangle Width=\"100\" "
         "Height=\"200\"/></DrawCommands></DieCutLabel>",
         "nincs ugyfel_nev"},
    };
    for (const auto& c : cases) {
        // Every case reuses the same path, so each write replaces the previous content.
        const QString path = dir.filePath(QStringLiteral("rossz.lwl"));
        writeFile(path, c.content);
        const QString error = errorOf([&] { ReadLabelFile(path); });
        // Every error starts with the same prefix and the path, followed by a reason that differs
        // per case.
        EXPECT_TRUE(error.startsWith(QStringLiteral("A címke file nem használható: ") + path)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
    }
}

TEST_F(DymoTest, TheDrawnLabelKeepsEachTextInsideItsObject)
{
    const LabelFileLayout layout = ReadLabelFile(labelFile);
    // The label is laid out like any report, with no data set, since the address is built into the
    // report.
    const std::vector<Page> pages = test::LayOut(DymoLabelReport(layout, kExample), nullptr);
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages[0];
    // One text per address object, in the layout's order, so page.texts[i] pairs with
    // layout.objects[i].
    ASSERT_EQ(page.texts.size(), 4u);
    for (std::size_t i = 0; i < layout.objects.size(); ++i) {
        const PageText& t = page.texts[i];
        const QRectF bounds = layout.objects[i].bounds;
        // Left-aligned texts start exactly at their object's left edge, and every text stays
        // vertically within its object.
        EXPECT_NEAR(t.box.left(), bounds.left(), 1e-9) << t.text.toStdString();
        EXPECT_GE(t.box.top(), bounds.top() - 1e-9) << t.text.toStdString();
        EXPECT_LE(t.box.bottom(), bounds.bottom() + 1e-9) << t.text.toStdString();
    }
    // A top-aligned text starts at its object's top, 144 twips = 2.54 mm.
    EXPECT_NEAR(FindText(page, QStringLiteral("Minta Név"))->box.top(), 2.54, 1e-9);
    // the postal code in the middle of its box, against its right edge
    const PageText* postal = FindText(page, QStringLiteral("1111"));
    ASSERT_TRUE(postal);
    // The box starts at 20.32 mm, so a top more than half a millimetre lower shows the vertical
    // centring.
    EXPECT_GT(postal->box.top(), 20.32 + 0.5);
    EXPECT_EQ(postal->align, quint8(Qt::AlignRight));

    // a name too long for its object is shrunk onto its one line, a short one keeps its size
    DymoAddress longName = kExample;
    longName.name = QStringLiteral("Dr. Kisnémedi-Nagyszentmiklósi Bartholomeus Ferdinánd Ödön");
    // The first page-header box is the name's, as ugyfel_nev is the first object.
    const ReportBox shrunk = DymoLabelReport(layout, longName).pageHeader.boxes[0];
    EXPECT_LT(shrunk.font.size, 12);
    // After shrinking, the long name measures no wider than the 81.28 mm object.
    EXPECT_LE(TextMeasure().width(QtFontOf(shrunk.font), longName.name), layout.objects[0].bounds.width());
    // The example name already fits, so it keeps the file's 12-point size.
    EXPECT_EQ(DymoLabelReport(layout, kExample).pageHeader.boxes[0].font.size, 12);
}

TEST(DymoShrink, TheShrunkSizeIsTheFirstHalfPointStepDownThatFits)
{
    const QString name = QStringLiteral("Dr. Kisnémedi-Nagyszentmiklósi Bartholomeus");
    const struct {
        const char* what;
        double design;
        QSizeF bounds;
        // Cases with a fixed result are checked by value; the others by the properties checked in
        // the loop below.
        double expected; // 0: the first step down that fits
    } cases[] = {
        {"fits at its size", 12, {200, 20}, 12},   {"a size near the largest a file may give", 199.99, {60, 10}, 0},
        {"too long for any size", 14, {3, 10}, 4}, {"already below the smallest", 3, {3, 10}, 3},
        {"shrunk a few steps", 12, {70, 10}, 0},
    };
    TextMeasure measure;
    // Fitting means the text's width and one line's height both fit the bounds.
    const auto fits = [&](double size, QSizeF bounds) {
        const QFont f = QtFontOf(Font(size, {}, QStringLiteral("Arial")));
        return measure.width(f, name) <= bounds.width() && measure.lineHeight(f) <= bounds.height();
    };
    for (const auto& c : cases) {
        const double size = ShrunkFontSize(Font(c.design, {}, QStringLiteral("Arial")), name, c.bounds, measure);
        // For the computed cases the result is smaller, a whole number of half-point steps down,
        // fits, and one more half point up would not fit, so it is the largest such step that
        // fits.
        if (c.expected > 0) {
            EXPECT_DOUBLE_EQ(size, c.expected) << c.what;
            continue;
        }
        EXPECT_LT(size, c.design) << c.what;
        EXPECT_NEAR(std::fmod(c.design - size, 0.5), 0, 1e-9) << c.what;
        EXPECT_TRUE(fits(size, c.bounds)) << c.what;
        EXPECT_FALSE(fits(size + 0.5, c.bounds)) << c.what;
    }
}

TEST_F(DymoTest, StoredChoicesAndTheirDefaults)
{
    // first use: nothing stored, no label file in UserFolder
    DymoSettings s = ReadDymoSettings();
    // With nothing stored, both choices read as empty.
    EXPECT_TRUE(s.printer.isEmpty());
    EXPECT_TRUE(s.labelFile.isEmpty());
    // UserFolder's own label file is proposed once it exists
    const QString own = dir.filePath(QStringLiteral("ugyfcimke.lwl"));
    writeFile(own, kLabelFile);
    // ugyfcimke.lwl in UserFolder becomes the default label file once it exists.
    EXPECT_EQ(ReadDymoSettings().labelFile, own);

    WriteDymoSettings({QStringLiteral("Címkéző"), labelFile});
    s = ReadDymoSettings();
    EXPECT_EQ(s.printer, QStringLiteral("Címkéző"));
    EXPECT_EQ(s.labelFile, labelFile);
    // The settings file uses CRLF line ends and stores the printer as the same single-byte text as
    // the printer name on the command line; the stored key for the file is UgyfFile.
    EXPECT_TRUE(readSettings().contains("[Dymo]\r\nPrinter=C\xEDmk\xE9z\xF5\r\nUgyfFile="));
    // a stored file deleted since reads as none, even though UserFolder has its own
    QFile::remove(labelFile);
    // A stored file that no longer exists gives an empty choice, not the UserFolder default.
    EXPECT_TRUE(ReadDymoSettings().labelFile.isEmpty());
}

class DymoDialogTest : public DymoTest {
protected:
    void SetUp() override
    {
        DymoTest::SetUp();
        // Member 7 holds the same four values as kExample, so the dialog's output can be compared
        // with DymoCommandLine for kExample.
        db.exec(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Cim_irsz, Cim_varos, Cim_cim) VALUES "
                               "(7, 'Minta Név', '1111', 'Budapest', 'Fő utca 1')"));
    }
    QString storedPrinter() const
    {
        // Reads the stored printer straight from the settings file, bypassing ReadDymoSettings.
        return IniFile(app().SettingsPath).readText(QStringLiteral("Dymo"), QStringLiteral("Printer"));
    }
};

TEST_F(DymoDialogTest, CancelStoresTheTypedPrinterAndStartsNothing)
{
    // The stored file does not exist, so the dialog's file box starts empty.
    WriteDymoSettings({QStringLiteral("Régi"), dir.filePath(QStringLiteral("torolt.lwl"))});
    // The handler runs while ShowDymoDialog's modal dialog is open and drives it.
    test::onNextModal<Tfrm_DymoUgyf>([](Tfrm_DymoUgyf& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("DYMO címzés etikett nyomtatás"));
        EXPECT_EQ(w.printerBox->currentText(), QStringLiteral("Régi"));
        EXPECT_TRUE(w.fileBox->text().isEmpty()); // the stored file no longer exists
        // The four labels show member 7's address as read from the database.
        EXPECT_EQ(w.nameLabel->text(), QStringLiteral("Minta Név"));
        EXPECT_EQ(w.cityLabel->text(), QStringLiteral("Budapest"));
        EXPECT_EQ(w.streetLabel->text(), QStringLiteral("Fő utca 1"));
        EXPECT_EQ(w.postalCodeLabel->text(), QStringLiteral("1111"));
        w.printerBox->setEditText(QStringLiteral("Új címkéző"));
        w.cancelButton->click();
    });
    ShowDymoDialog(db, 7);
    // Cancel still stores the edited printer text, even though nothing is printed.
    EXPECT_EQ(storedPrinter(), QStringLiteral("Új címkéző"));
    EXPECT_FALSE(QFile::exists(DymoBatchPath()));
    EXPECT_FALSE(printed);
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(DymoDialogTest, OkAsksForThePrinterAndTheFileThenPrintsAndCloses)
{
    // The next file dialog will answer with the sample label file.
    FileDialogSeam::queueAnswer(labelFile);
    test::onNextModal<Tfrm_DymoUgyf>([this](Tfrm_DymoUgyf& w) {
        w.okButton->click();
        // An empty printer is refused first, focus moves into the printer box and the dialog stays
        // open.
        EXPECT_EQ(test::shownErrors(), QStringList{QStringLiteral("Válassz nyomtatót!")});
        EXPECT_TRUE(w.printerBox->isAncestorOf(w.focusWidget()) || w.focusWidget() == w.printerBox);
        EXPECT_TRUE(w.isVisible());

        // Clears the recorded errors so the next check sees only the new one.
        MessageBoxSeam::clear();
        w.printerBox->setEditText(QStringLiteral("LabelWriter 450"));
        // The printer is now set but the file does not exist, so the file check is the one that
        // fails.
        w.fileBox->setText(dir.filePath(QStringLiteral("nincs.lwl")));
        w.okButton->click();
        EXPECT_EQ(test::shownErrors(), QStringList{QStringLiteral("Válassz címke file-t!")});
        EXPECT_EQ(w.focusWidget(), w.fileBox);
        EXPECT_TRUE(w.isVisible());
        // Failed checks happen before anything is written.
        EXPECT_FALSE(QFile::exists(DymoBatchPath()));

        // the browse button starts at the box's file and puts the chosen one in the box
        w.browseButton->click();
        ASSERT_EQ(FileDialogSeam::shown().size(), 1);
        const FileDialogRequest& asked = FileDialogSeam::shown()[0].request;
        EXPECT_EQ(asked.title, QStringLiteral("Cimke file megnyitás"));
        EXPECT_EQ(asked.filters, QStringList{QStringLiteral("Cimke file-ok (*.lwl)")});
        EXPECT_EQ(asked.defaultSuffix, QStringLiteral("lwl"));
        // The dialog is given only the file name from the box, not the full path.
        EXPECT_EQ(asked.fileName, QStringLiteral("nincs.lwl"));
        EXPECT_EQ(w.fileBox->text(), labelFile);

        MessageBoxSeam::clear();
        // With both choices valid, OK prints and closes the dialog, which ends ShowDymoDialog.
        w.okButton->click();
        EXPECT_TRUE(test::shownErrors().isEmpty()) << test::shownErrors().join('\n').toStdString();
    });
    ShowDymoDialog(db, 7);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printedOn, QStringLiteral("LabelWriter 450"));
    EXPECT_EQ(batch(), DymoCommandLine(QStringLiteral("LabelWriter 450"), labelFile, kExample) + "\r\n");
    // A successful print stores the printer and the file chosen.
    const DymoSettings stored = ReadDymoSettings();
    EXPECT_EQ(stored.printer, QStringLiteral("LabelWriter 450"));
    EXPECT_EQ(stored.labelFile, labelFile);
}

TEST_F(DymoDialogTest, AFailedPrintIsShownAndTheDialogStaysOpen)
{
    // Valid stored choices let OK get past the checks straight to starting the program, which is
    // set to fail.
    WriteDymoSettings({QStringLiteral("LabelWriter 450"), labelFile});
    putLabelProgram();
    startSucceeds = false;
    test::onNextModal<Tfrm_DymoUgyf>([](Tfrm_DymoUgyf& w) {
        w.okButton->click();
        const QStringList errors = test::shownErrors();
        ASSERT_EQ(errors.size(), 1);
        // The start failure is shown as one error and the dialog does not close, so the user can
        // retry or cancel.
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("A címkenyomtató program nem indítható")));
        EXPECT_TRUE(w.isVisible());
        w.cancelButton->click();
    });
    ShowDymoDialog(db, 7);
    // Exactly one start was attempted, from the single OK click.
    EXPECT_EQ(started.size(), 1);
}

} // namespace

} // namespace zv
