// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangefixture.h"

#include "exchange/worksheet.h"

#include <QFileInfo>

namespace zv::test {

namespace {

// Every cell as "row,column:type:value", the header's font weight and the cells' alignment.
const char* const kReadBiff2 = R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
print("codepage", b.codepage, "sheets", b.nsheets, "rows", s.nrows, "cols", s.ncols)
for r in range(s.nrows):
    for c in range(s.ncols):
        cell = s.cell(r, c)
        xf = b.xf_list[cell.xf_index]
        font = b.font_list[xf.font_index]
        print(r, c, cell.ctype, repr(cell.value), font.name, font.height, font.bold, xf.alignment.hor_align)
)";

// openpyxl counts rows and columns from 1, so both are lowered by one to match the xlrd script's
// positions. Empty cells are skipped.
const char* const kReadXlsx = R"(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).active
print("rows", s.max_row, "cols", s.max_column)
for row in s.iter_rows():
    for cell in row:
        if cell.value is not None:
            print(cell.row - 1, cell.column - 1, type(cell.value).__name__, repr(cell.value), cell.font.name, cell.font.sz, cell.font.b, cell.alignment.horizontal)
)";

} // namespace

class WorksheetTest : public test::OnBothBackends<ExchangeTest> {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        if (IsSkipped())
            return;
        // Sorszam is centred so that its column carries a different alignment than the
        // left-aligned text and the right-aligned key.
        members->fieldByName(QStringLiteral("Sorszam")).setAlignment(Qt::AlignCenter);
        // Rows come in key order, so row 1 is member 1 and row 3 column 5 holds key 3.
        members->setOrderFields(QStringLiteral("Ugyfel"));
    }
    QList<int> sheetFields() const
    {
        // The key comes last, so column 5 holds it.
        return fieldsNamed({"Ugyfel_nev", "Sorszam", "Dat_szul", "Aktiv", "Megjegyzes", "Ugyfel"});
    }
};

TEST_P(WorksheetTest, KindFollowsTheNameWithoutRegardToCase)
{
    EXPECT_EQ(WorksheetKindOf(QStringLiteral("/a/Tagok.Xls")), WorksheetKind::Biff2);
    EXPECT_EQ(WorksheetKindOf(QStringLiteral("/a/tagok.XLSX")), WorksheetKind::Xlsx);
    EXPECT_EQ(WorksheetKindOf(QStringLiteral("/a/tagok.csv2")), WorksheetKind::None);
    // Only the last suffix counts: ".xls.csv" is neither kind.
    EXPECT_EQ(WorksheetKindOf(QStringLiteral("/a/tagok.xls.csv")), WorksheetKind::None);
}

TEST_P(WorksheetTest, Biff2SheetReadsBackWithCellsFontsAlignmentAndCodePage)
{
    // The note is 301 characters long: Ő and then 300 x's.
    db.exec(QStringLiteral("UPDATE ugyfel SET Megjegyzes = :m WHERE Ugyfel = 2"),
            {{QStringLiteral("m"), QStringLiteral("Ő") + QString(300, u'x')}});
    members->refresh();
    const QString file = path(QStringLiteral("tagok.Xls"));
    // rows counts the three data rows only; the reader below sees four rows with the header.
    EXPECT_EQ(WriteWorksheet(*members, sheetFields(), file).rows, 3);
    // The first four bytes are the record number 9 and the length 4, both as little-endian 16-bit
    // values.
    EXPECT_EQ(readFile(file).left(4), QByteArray("\x09\x00\x04\x00", 4)) << "a BIFF2 BOF record";

    QString skip;
    // runPython fills skip when Python or the module is missing, and the test is then skipped, not
    // failed.
    const QString out = runPython(QString::fromLatin1(kReadBiff2), file, &skip, "xlrd");
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 1) << out.toStdString();
    EXPECT_EQ(lines[0], u"codepage 1250 sheets 1 rows 4 cols 6");
    // header: bold Arial 10 (200 twips), field alignment (1 left, 2 centre, 3 right)
    EXPECT_TRUE(lines.contains(u"0 0 1 'tag' Arial 200 1 1")) << out.toStdString();
    EXPECT_TRUE(lines.contains(u"0 1 1 'sorszám' Arial 200 1 2")) << out.toStdString();
    // rows: numbers, text in code page 1250, dates as text, the memo cut to 255, booleans none here
    EXPECT_TRUE(lines.contains(u"1 0 1 'Árva Éva' Arial 200 0 1")) << out.toStdString();
    // In xlrd, ctype 1 is text, 2 is a number, which is always read as a float (42.0), and 4 is a
    // boolean.
    EXPECT_TRUE(lines.contains(u"1 1 2 42.0 Arial 200 0 2")) << out.toStdString();
    // Dates are written as text in the program's own form, not as date cells.
    EXPECT_TRUE(lines.contains(u"1 2 1 '1980.03.15.' Arial 200 0 1")) << out.toStdString();
    EXPECT_TRUE(lines.contains(u"3 5 2 3.0 Arial 200 0 3")) << out.toStdString();
    // A BIFF2 text cell holds at most 255 characters, so the 301-character note is cut to Ő plus
    // 254 x's.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("2 4 1 '%1' Arial 200 0 1").arg(QStringLiteral("Ő") + QString(254, u'x'))))
        << out.toStdString();
    // Member 2 has no birth date, so row 2 column 2 holds no text cell.
    EXPECT_FALSE(out.contains(u"2 2 1")) << "a null date leaves the cell empty";
}

TEST_P(WorksheetTest, LogicalFieldsGiveBooleanCells)
{
    Query q(db);
    q.setSql(QStringLiteral("SELECT kuldve FROM emil"));
    // The query is given its SQL before the rows exist and only opened afterwards, so it sees both
    // rows.
    sql(QStringLiteral("INSERT INTO emil (emil, kuldve) VALUES ('a@b.hu', 1), ('c@d.hu', 0)"));
    q.open();
    const QString file = path(QStringLiteral("b.xls"));
    WriteWorksheet(q, AllFieldIndexes(q), file);
    QString skip;
    const QString out = runPython(QString::fromLatin1(kReadBiff2), file, &skip, "xlrd");
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    // ctype 4 is a boolean cell: true reads as 1 and false as 0.
    EXPECT_TRUE(out.contains(u"1 0 4 1 Arial")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"2 0 4 0 Arial")) << out.toStdString();
}

TEST_P(WorksheetTest, XlsxWorkbookHoldsTheSameCells)
{
    const QString file = path(QStringLiteral("tagok.xlsx"));
    WriteWorksheet(*members, sheetFields(), file);
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ReadGroup) << "not left private like a temporary file";
    QString skip;
    const QString out = runPython(QString::fromLatin1(kReadXlsx), file, &skip, "openpyxl");
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 1) << out.toStdString();
    // The header row plus three members, in six columns, as in the BIFF2 sheet.
    EXPECT_EQ(lines[0], u"rows 4 cols 6");
    EXPECT_TRUE(lines.contains(u"0 1 str 'sorszám' Arial 10.0 True center")) << out.toStdString();
    EXPECT_TRUE(lines.contains(u"1 0 str 'Árva Éva' Arial 10.0 False left")) << out.toStdString();
    // Unlike BIFF2, an integer here reads back as int 42, not as a float.
    EXPECT_TRUE(lines.contains(u"1 1 int 42 Arial 10.0 False center")) << out.toStdString();
    // Python's repr switches to double quotes because the value contains an apostrophe.
    EXPECT_TRUE(lines.contains(u"3 0 str \"O'Hara Kató\" Arial 10.0 False left")) << out.toStdString();
    // The newline and the semicolon in the note are kept inside the cell.
    EXPECT_TRUE(lines.contains(u"1 4 str 'a\\nb;c' Arial 10.0 False left")) << out.toStdString();
}

// The workbook's XML writes numbers with a decimal point whatever the user's locale (the tests run
// under Hungarian, whose decimal mark is the comma): a fraction, the column widths and the page
// margins read back as written.
TEST_P(WorksheetTest, XlsxNumbersAndColumnWidthsReadBackInTheUsersLocale)
{
    // Under a comma locale, a locale-aware writer would give "1234567,5", which openpyxl would not
    // read back as the number.
    sql(QStringLiteral("INSERT INTO cimke (cimke, felsomargo) VALUES ('Nagy', 1234567.5)"));
    Query q(db);
    q.setSql(QStringLiteral("SELECT cimke, felsomargo FROM cimke"));
    q.open();
    const QString file = path(QStringLiteral("cimke.xlsx"));
    WriteWorksheet(q, AllFieldIndexes(q), file);
    QString skip;
    const QString out = runPython(QStringLiteral("import sys, openpyxl\n"
                                                 "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                 "print(repr(s['B2'].value), s.column_dimensions['A'].width,\n"
                                                 "      s.column_dimensions['B'].width, s.page_margins.left)\n"),
                                  file, &skip, "openpyxl");
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    // widths 25 + 2 and 12 + 2 characters, which the writer pads by its fixed fraction
    EXPECT_EQ(out, QStringLiteral("1234567.5 27.7109375 14.7109375 0.7\n")) << out.toStdString();
}

TEST_P(WorksheetTest, EmptyAndOversizedSheetsAreRefusedBeforeAnyFile)
{
    const QString file = path(QStringLiteral("ures.xls"));
    // A filter that matches no member leaves the sheet empty.
    members->setFilter(QStringLiteral("Ugyfel = 99"));
    members->setFiltered(true);
    EXPECT_FALSE(errorOf([&] { WriteWorksheet(*members, sheetFields(), file); }).isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    members->setFiltered(false);

    const QString stopped = path(QStringLiteral("megallitva.xlsx"));
    // StopAfter(2) breaks the run after two rows. Neither the target file nor any temporary file
    // may remain afterwards.
    EXPECT_FALSE(errorOf([&] { WriteWorksheet(*members, sheetFields(), stopped, StopAfter(2)); }).isEmpty());
    EXPECT_FALSE(QFile::exists(stopped)) << "a sheet is written whole or not at all";
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("megallitva*")}).isEmpty()) << "no temporary file left";

    // Keys 10 to 16390 add 16381 members; with the three already there, that makes 16384 rows. The
    // header brings the sheet to 16385 rows, one more than a BIFF2 sheet can hold, and the refusal
    // names that count.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 16390) "
                       "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev) SELECT i, 'Tag' FROM n"));
    members->refresh();
    const QString big = path(QStringLiteral("nagy.xls"));
    const QString refusal = errorOf([&] { WriteWorksheet(*members, sheetFields(), big); });
    EXPECT_TRUE(refusal.contains(u".xlsx")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(u"16385")) << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(big));
    // The .xlsx form has no such limit and takes all 16384 data rows.
    EXPECT_EQ(WriteWorksheet(*members, sheetFields(), path(QStringLiteral("nagy.xlsx"))).rows, 16384);
}

INSTANTIATE_ON_BOTH_BACKENDS(WorksheetTest);

} // namespace zv::test
