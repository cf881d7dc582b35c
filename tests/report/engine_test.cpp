// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's layout, pinned on the page model: groups, sums, stretching, splitting, pages.
#include "base/appcontext.h"
#include "report/expression.h"
#include "report/reportfonts.h"
#include "report/reportparts.h"
#include "support/datatest.h"
#include "support/reporttest.h"
#include "store/query.h"

#include <QFontInfo>
#include <QRawFont>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace zv {

using test::FindText;
using test::LayOut;
using test::Texts;

TEST(ReportExpression, FormatNumericRoundsHalfAwayFromZeroAndGroups)
{
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 1234567), QStringLiteral("1 234 567"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 0), QStringLiteral("0"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), -1499.5), QStringLiteral("-1 500"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 2.5), QStringLiteral("3"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 9000.4), QStringLiteral("9 000"));
}

// The ReportExpression constructor must fail for each text, and the message must quote it: an
// unclosed call, FORMATNUMERIC with one argument where the reports pass two, an unterminated
// string, an unknown function, and two names with no operator.
TEST(ReportExpression, MistakesAreRefusedWithTheText)
{
    for (const char* bad : {"SUM(", "FORMATNUMERIC('x')", "'open", "NOSUCH(a)", "a b"}) {
        const QString message = test::errorOf([&] { ReportExpression e(QString::fromLatin1(bad)); });
        EXPECT_TRUE(message.contains(QString::fromLatin1(bad))) << bad;
    }
}

// QtFontOf keeps Tahoma and Wingdings and maps Arial, Times New Roman and Courier New to
// Liberation faces. Font(10, "b") must come out bold.
TEST(ReportFonts, TheFacesDrawnAreTheWineAndLiberationFaces)
{
    const struct {
        const char* family;
        const char* drawn;
    } cases[] = {{"Tahoma", "Tahoma"},
                 {"Wingdings", "Wingdings"},
                 {"Arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"Courier New", "Liberation Mono"}};
    // QFontInfo reports the family the font matched, while QRawFont reports the face the glyphs
    // come from; both must agree with the expected face.
    for (const auto& c : cases) {
        const QFont f = QtFontOf(Font(10, {}, QString::fromLatin1(c.family)));
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.drawn)) << c.family;
        EXPECT_EQ(QRawFont::fromFont(f).familyName(), QString::fromLatin1(c.drawn)) << c.family;
    }
    EXPECT_TRUE(QFontInfo(QtFontOf(Font(10, QStringLiteral("b")))).bold());
}

// Table t gives a group key (szak), a name, an amount (dij) and a stretchable remark (megj).
// rows() orders by rowid, so rows arrive in insert order, and each test inserts them already
// sorted by its group keys.
class PaginatorTest : public test::StoreTest {
protected:
    // Members with sections and fee amounts, in section and name order.
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skipped base left no store, so the table must not be created.
        if (IsSkipped())
            return;
        sql(QStringLiteral("CREATE TABLE t (szak TEXT, nev TEXT, dij REAL, megj TEXT);"));
    }
    Query& rows(const QString& where = {})
    {
        q = std::make_unique<Query>(db);
        q->setSql(QStringLiteral("SELECT * FROM t %1 ORDER BY rowid").arg(where));
        q->open();
        return *q;
    }
    // A minimal report: a 20 mm page header with "FEJ" at y 1, plus the standard footer. The tests
    // treat "FEJ" as the first text and "Zelvanor" as the start of the footer.
    static ReportDefinition page()
    {
        ReportDefinition def;
        def.title = QStringLiteral("Próba");
        def.identifier = QStringLiteral("qrProba");
        def.pageHeader.height = 20;
        def.pageHeader.add(Label(0, 1, QStringLiteral("FEJ"), Font(10)));
        AddStandardFooter(def);
        return def;
    }
    std::unique_ptr<Query> q;
};

// Rows 3 and 4 both have nev "Nagy", but the section changes from A to B between them, so the
// inner group closes and reopens. B's Nagy totals 700 + 300 = 1 000, not 2 500. Section A totals
// 5000 + 2500 + 1500 = 9 000, and the summary 10 000.
TEST_F(PaginatorTest, OuterGroupChangeReopensInnerGroupsAndSumsResetPerGroup)
{
    sql(QStringLiteral("INSERT INTO t VALUES ('A','Kiss',5000,NULL),('A','Kiss',2500,NULL),('A','Nagy',1500,NULL),"
                       "('B','Nagy',700,NULL),('B','Nagy',300,NULL);"));
    ReportDefinition def = page();
    ReportGroup section;
    section.expression = QStringLiteral("szak");
    section.header.height = 6;
    section.header.add(Value(0, 0, 50, QStringLiteral("'SZ ' + szak"), Font(9)));
    section.footer.height = 6;
    section.footer.add(Value(0, 0, 50, QStringLiteral("'SZ= ' + FORMATNUMERIC('### ### ##0', SUM(dij))"), Font(9)));
    ReportGroup member;
    member.expression = QStringLiteral("nev");
    member.header.height = 6;
    member.header.add(Value(0, 0, 50, QStringLiteral("'T ' + nev"), Font(9)));
    member.footer.height = 6;
    member.footer.add(Value(0, 0, 50, QStringLiteral("'T= ' + FORMATNUMERIC('### ### ##0', SUM(dij))"), Font(9)));
    def.groups = {section, member};
    def.detail.height = 6;
    def.detail.add(Value(10, 0, 30, QStringLiteral("dij"), Font(9)));
    def.summary.height = 6;
    def.summary.add(Value(0, 0, 50, QStringLiteral("'M= ' + FORMATNUMERIC('### ### ##0', SUM(dij))"), Font(9)));

    const std::vector<Page> pages = LayOut(def, &rows());
    ASSERT_EQ(pages.size(), 1u);
    QStringList body = Texts(pages[0]);
    // The slice drops "FEJ" and everything from the footer onward.
    body = body.mid(1, body.indexOf(QStringLiteral("Zelvanor")) - 1);
    // Nagy of section A and Nagy of section B are two groups: the outer change reopens the inner.
    EXPECT_EQ(body, QStringList({"SZ A", "T Kiss", "5000", "2500", "T= 7 500", "T Nagy", "1500", "T= 1 500",
                                 "SZ= 9 000", "SZ B", "T Nagy", "700", "300", "T= 1 000", "SZ= 1 000", "M= 10 000"}));
}

// With footerSumsReset false, the footer SUM keeps accumulating across groups: A's footer shows 1
// and B's shows 1 + 2 = 3. mid(1, 2) skips "FEJ".
TEST_F(PaginatorTest, FooterSumsThatDoNotResetRunOn)
{
    sql(QStringLiteral("INSERT INTO t VALUES ('A','x',1,NULL),('B','y',2,NULL);"));
    ReportDefinition def = page();
    ReportGroup g;
    g.expression = QStringLiteral("szak");
    g.footer.height = 6;
    g.footer.add(Value(0, 0, 50, QStringLiteral("SUM(dij)"), Font(9)));
    g.footerSumsReset = false;
    def.groups = {g};
    QStringList texts = Texts(LayOut(def, &rows())[0]);
    EXPECT_EQ(texts.mid(1, 2), QStringList({"1", "3"}));
}

TEST_F(PaginatorTest, EmptyReportPrintsOnePageWithHeaderAndFooterOnly)
{
    ReportDefinition def = page();
    def.detail.height = 6;
    def.detail.add(Value(0, 0, 30, QStringLiteral("nev"), Font(9)));
    def.summary.height = 6;
    def.summary.add(Label(0, 0, QStringLiteral("ÖSSZ"), Font(9)));
    // An empty open query and no data set at all must give the same single page. The casts give
    // both list elements the same type.
    for (const DataSet* data : {static_cast<const DataSet*>(&rows()), static_cast<const DataSet*>(nullptr)}) {
        const std::vector<Page> pages = LayOut(def, data);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(FindText(pages[0], QStringLiteral("FEJ")));
        EXPECT_TRUE(FindText(pages[0], QStringLiteral("oldal: 1")));
        EXPECT_FALSE(FindText(pages[0], QStringLiteral("ÖSSZ")));
    }
}

TEST_F(PaginatorTest, StretchedBandGrowsAndTheNextFollowsBelowIt)
{
    sql(QStringLiteral(
        "INSERT INTO t VALUES ('A','Első',0,'egy\nkettő\nhárom\nnégy\nöt\nhat'),('A','Második',0,NULL);"));
    ReportDefinition def = page();
    def.detail.height = 20;
    SilverBottomLine(def.detail);
    def.detail.add(Value(0, 1, 60, QStringLiteral("nev"), Font(9)));
    ReportBox remark = Value(20, 15, 100, QStringLiteral("megj"), Font(9, {}, QStringLiteral("Times New Roman")));
    remark.stretch = true;
    def.detail.add(remark);
    const Page page0 = LayOut(def, &rows())[0];
    const PageText* text = FindText(page0, QStringLiteral("egy\nkettő\nhárom\nnégy\nöt\nhat"));
    ASSERT_TRUE(text);
    EXPECT_GT(text->box.height(), 6 * 3.0);
    const PageText* second = FindText(page0, QStringLiteral("Második"));
    ASSERT_TRUE(second);
    // The second band starts where the stretched one ends: its box bottom plus the design's 5 mm
    // below the remark (20 - 15 tall band, less one line).
    const double firstBandTop = FindText(page0, QStringLiteral("Első"))->box.top() - 1;
    const double stretchedHeight = second->box.top() - 1 - firstBandTop;
    EXPECT_NEAR(stretchedHeight, text->box.bottom() - firstBandTop + (20 - 15 - text->box.height() / 6), 0.01);
    EXPECT_GT(stretchedHeight, 20);
    // The silver line follows the stretched bottom.
    bool lineAtBottom = false;
    for (const PageLine& l : page0.lines)
        lineAtBottom |= qAbs(l.line.y1() - (firstBandTop + stretchedHeight)) < 0.01 && l.color == kSilver.rgba();
    EXPECT_TRUE(lineAtBottom);
}

// A 200-line remark in a 10 mm band is taller than a page. It must be split only between lines, so
// joining the fragments from all pages gives back the 200 lines in order. The footer top lies at
// 297 - 10 - 14.6 = 272.4 mm.
TEST_F(PaginatorTest, BandTallerThanAPageIsSplitBetweenLinesAcrossPages)
{
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("sor %1").arg(i);
    sql(QStringLiteral("INSERT INTO t VALUES ('A','hosszú',0,'%1'),('A','utána',0,NULL);").arg(lines.join('\n')));
    ReportDefinition def = page();
    def.detail.height = 10;
    def.detail.add(Value(0, 0, 60, QStringLiteral("nev"), Font(9)));
    ReportBox remark = Value(0, 5, 100, QStringLiteral("megj"), Font(9));
    remark.stretch = true;
    def.detail.add(remark);
    const std::vector<Page> pages = LayOut(def, &rows());
    ASSERT_GE(pages.size(), 2u);
    ASSERT_LE(pages.size(), 5u);
    QStringList printed;
    for (const Page& p : pages) {
        for (const PageText& t : p.texts) {
            if (t.text.startsWith(QStringLiteral("sor ")))
                printed += t.text.split('\n');
            // Nothing lands on the footer or off the page.
            if (t.font == 0 || t.text.startsWith(QStringLiteral("sor "))) {
                EXPECT_LE(t.box.bottom(), 297 - 10 - 14.6 + 0.01) << t.text.left(20).toStdString();
            }
        }
    }
    EXPECT_EQ(printed, lines);
    // the text starts on the first page, under its row's name, instead of leaving that page empty
    bool startsOnFirstPage = false;
    for (const PageText& t : pages.front().texts)
        startsOnFirstPage |= t.text.startsWith(QStringLiteral("sor 1\n"));
    EXPECT_TRUE(startsOnFirstPage);
    EXPECT_TRUE(FindText(pages.front(), QStringLiteral("hosszú")));
    EXPECT_TRUE(FindText(pages.back(), QStringLiteral("utána")));
    EXPECT_TRUE(FindText(pages.back(), QStringLiteral("oldal: %1").arg(pages.size())));
}

// The 25th row, n24, must open page 2 right under the header, at 10 + 20 = 30 mm. With 24 bands
// per page, 60 rows fill pages of 24, 24 and 12. The loop lays out the same open query twice, so
// each run must restart from the first row and from page 1.
TEST_F(PaginatorTest, BandsThatDoNotFitStartTheNextPageAndPagesCountFromOneInEveryRun)
{
    QStringList values;
    for (int i = 0; i < 60; ++i)
        values << QStringLiteral("('A','n%1',0,NULL)").arg(i);
    sql(QStringLiteral("INSERT INTO t VALUES %1;").arg(values.join(',')));
    ReportDefinition def = page();
    def.detail.height = 10;
    def.detail.add(Value(0, 0, 60, QStringLiteral("nev"), Font(9)));
    Query& data = rows();
    for (int run = 0; run < 2; ++run) {
        const std::vector<Page> pages = LayOut(def, &data);
        // 297 - 20 - 20 (header) - 14.6 (footer) leaves 242.4 mm: 24 bands a page.
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_TRUE(FindText(pages[0], QStringLiteral("n23")));
        EXPECT_TRUE(FindText(pages[1], QStringLiteral("n24")));
        EXPECT_EQ(FindText(pages[1], QStringLiteral("n24"))->box.top(), 30);
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(FindText(pages[p], QStringLiteral("oldal: %1").arg(p + 1)));
    }
}

TEST_F(PaginatorTest, AGroupHeaderKeepsWithItsFirstDetailRowAcrossPageBreaks)
{
    // 242.4 mm between page header and footer: 24 bands of 10 mm, 2.4 mm to spare.
    QStringList hundredLines;
    for (int i = 1; i <= 100; ++i)
        hundredLines << QStringLiteral("sor %1").arg(i);
    const struct {
        const char* what;
        int rowsBefore;   // 10 mm rows of section A (after its header) before section B starts
        bool memberGroup; // a second, inner header (10 mm) opens with the section
        bool tallDetail;  // B's first row is a 100-line text, taller than a page
        int headerPage;   // where B's header(s) and its first row land
    } cases[] = {
        {"header and row fit", 10, false, false, 0},
        {"header fits, its row does not", 22, false, false, 1},
        {"two headers fit, the row does not", 20, true, false, 1},
        {"tall row, its first lines fit under the header", 21, false, true, 0},
        {"tall row, no line of it fits under the header", 22, false, true, 1},
        {"tall row right under the header at the top", 0, false, true, 0},
    };
    for (const auto& c : cases) {
        sql(QStringLiteral("DELETE FROM t;"));
        for (int i = 0; i < c.rowsBefore; ++i)
            sql(QStringLiteral("INSERT INTO t VALUES ('A','a',0,NULL);"));
        sql(QStringLiteral("INSERT INTO t VALUES ('B','B1',0,'%1'),('B','B2',0,NULL);")
                .arg(c.tallDetail ? hundredLines.join('\n') : QStringLiteral("rövid")));
        ReportDefinition def = page();
        ReportGroup section;
        section.expression = QStringLiteral("szak");
        section.header.height = 10;
        section.header.add(Value(0, 0, 50, QStringLiteral("'SZ ' + szak"), Font(9)));
        def.groups = {section};
        if (c.memberGroup) {
            ReportGroup member;
            member.expression = QStringLiteral("nev");
            member.header.height = 10;
            member.header.add(Value(0, 0, 50, QStringLiteral("'T ' + nev"), Font(9)));
            def.groups.push_back(member);
        }
        def.detail.height = 10;
        def.detail.add(Value(0, 0, 60, QStringLiteral("nev"), Font(9)));
        ReportBox remark = Value(0, 5, 100, QStringLiteral("megj"), Font(9));
        remark.stretch = true;
        def.detail.add(remark);
        // Rows before B keep only the name box, so each is exactly 10 mm.
        if (c.rowsBefore > 0 && !c.tallDetail)
            def.detail.boxes.pop_back(); // plain 10 mm rows
        const std::vector<Page> pages = LayOut(def, &rows());
        const auto pageOf = [&](const QString& line) {
            for (std::size_t p = 0; p < pages.size(); ++p) {
                for (const PageText& t : pages[p].texts) {
                    if (t.text.split('\n').contains(line))
                        return int(p);
                }
            }
            return -1;
        };
        EXPECT_EQ(pageOf(QStringLiteral("SZ B")), c.headerPage) << c.what;
        EXPECT_EQ(pageOf(QStringLiteral("B1")), c.headerPage) << c.what;
        if (c.memberGroup) {
            EXPECT_EQ(pageOf(QStringLiteral("T B1")), c.headerPage) << c.what;
        }
        if (c.tallDetail) {
            EXPECT_EQ(pageOf(QStringLiteral("sor 1")), c.headerPage) << c.what;
            // The last line of the split text lands on the same page as the next row, B2.
            EXPECT_EQ(pageOf(QStringLiteral("sor 100")), pageOf(QStringLiteral("B2"))) << c.what;
        }
    }
}

// With zero margins the page is 297 mm tall, so two 120 mm bands fit per column. c0 and c1 land at
// y 2 and 122 in the first column. The 210 mm page width split in two puts c2 at x 105 + 2. c4
// opens page 2.
TEST_F(PaginatorTest, ColumnsFillTopToBottomThenTheNextColumn)
{
    for (int i = 0; i < 5; ++i)
        sql(QStringLiteral("INSERT INTO t VALUES ('A','c%1',0,NULL);").arg(i));
    ReportDefinition def;
    def.margins = QMarginsF(0, 0, 0, 0);
    def.columns = 2;
    def.detail.height = 120;
    def.detail.add(Value(2, 2, 80, QStringLiteral("nev"), Font(9)));
    const std::vector<Page> pages = LayOut(def, &rows());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(FindText(pages[0], QStringLiteral("c1"))->box.topLeft(), QPointF(2, 122));
    EXPECT_EQ(FindText(pages[0], QStringLiteral("c2"))->box.topLeft(), QPointF(107, 2));
    EXPECT_EQ(FindText(pages[1], QStringLiteral("c4"))->box.topLeft(), QPointF(2, 2));
}

// Both boxes are 30 mm wide. The one with h = 9 keeps two wrapped lines; the default-height box
// keeps only the first line. Every kept line must measure within 30 mm.
TEST_F(PaginatorTest, TextWrapsInItsBoxAndIsCutAtItsHeight)
{
    sql(QStringLiteral("INSERT INTO t VALUES ('A','Nagyon hosszú nevű Egyesületi Tag Aki Sok Sorba Törik',0,NULL);"));
    ReportDefinition def;
    def.detail.height = 20;
    ReportBox twoLines = Value(0, 0, 30, QStringLiteral("nev"), Font(10));
    twoLines.h = 9; // two lines of 10 pt
    def.detail.add(twoLines);
    def.detail.add(Value(0, 12, 30, QStringLiteral("nev"), Font(10)));
    const Page p = LayOut(def, &rows())[0];
    ASSERT_EQ(p.texts.size(), 2u);
    EXPECT_EQ(p.texts[0].text.count('\n'), 1);
    EXPECT_EQ(p.texts[1].text.count('\n'), 0);
    EXPECT_TRUE(p.texts[0].text.startsWith(p.texts[1].text + '\n'));
    TextMeasure measure;
    for (const QString& line : p.texts[0].text.split('\n'))
        EXPECT_LE(measure.width(QtFontOf(Font(10)), line), 30.01);
}

TEST(ReportParts, StandardFooterHasItsSixItemsInTheirPlaces)
{
    // A fixed clock: the print time is read again below and must not cross a second.
    AppContext::reset().fixedNow = QDateTime(QDate(2024, 4, 29), QTime(9, 17, 46), QTimeZone::utc());
    ReportDefinition def;
    def.title = QStringLiteral("Egyesületi tagok listája");
    def.identifier = QStringLiteral("qrUgyfel");
    AddStandardFooter(def);
    const Page p = LayOut(def, nullptr)[0];
    const double top = 297 - 10 - 14.6;
    const auto expectAt = [&](const QString& text, double x, double y, double w, quint8 align) {
        const PageText* t = FindText(p, text);
        ASSERT_TRUE(t) << text.toStdString();
        EXPECT_NEAR(t->box.left(), x, 0.001) << text.toStdString();
        EXPECT_NEAR(t->box.top(), top + y, 0.001) << text.toStdString();
        if (w > 0) {
            EXPECT_NEAR(t->box.width(), w, 0.001) << text.toStdString();
        }
        EXPECT_EQ(t->align, align) << text.toStdString();
        EXPECT_EQ(p.texts.size(), 6u);
    };
    expectAt(QStringLiteral("Zelvanor"), 10, 1.3, 0, Qt::AlignLeft);
    expectAt(PrintedAtText(), 10, 1.3, 190, Qt::AlignRight);
    expectAt(QStringLiteral("Egyesületi tagok listája"), 10, 5.3, 190, Qt::AlignRight);
    expectAt(QStringLiteral("oldal: 1"), 10, 9.3, 0, Qt::AlignLeft);
    expectAt(kWebAddressLine, 10, 9.3, 190, Qt::AlignHCenter);
    expectAt(QStringLiteral("qrUgyfel"), 10, 9.3, 190, Qt::AlignRight);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].line, QLineF(10, top, 200, top));
    EXPECT_EQ(Font(8, {}, QStringLiteral("Courier New")), def.pageFooter.boxes[0].font);
    AppContext::reset();
}

TEST(ReportParts, PrintedAtIsTheShortDateEveryFieldPrintsAndTheTimeWithoutAZone)
{
    AppContext::reset().fixedNow = QDateTime(QDate(2024, 4, 29), QTime(9, 17, 46), QTimeZone::utc());
    // The date uses the yyyy.MM.dd. form, and the hour has no leading zero.
    EXPECT_EQ(PrintedAtText(), QStringLiteral("2024.04.29. 9:17:46"));
    AppContext::reset();
}

// A stored date printed by a field and the footer's print time show a day in the same short form,
// whichever back end the date is read from.
class ReportDateTest : public test::OnBothBackends<PaginatorTest> {};
INSTANTIATE_ON_BOTH_BACKENDS(ReportDateTest);

// The date stored as ISO text must print as "2024.04.29." on both backends, and the footer's print
// time must be that same text plus the time.
TEST_P(ReportDateTest, AFieldAndTheFootersPrintTimeShowTheDayInOneForm)
{
    AppContext::reset().fixedNow = QDateTime(QDate(2024, 4, 29), QTime(9, 17, 46), QTimeZone::utc());
    sql(QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve, fizetve) "
                       "VALUES (1, 1, '202404', 1000, '2024-04-29', 'I');"));
    q = std::make_unique<Query>(db);
    q->setSql(QStringLiteral("SELECT dat_fizetve FROM dijfizet"));
    q->open();
    ReportDefinition def = page();
    def.detail.height = 6;
    def.detail.add(Value(0, 0, 40, QStringLiteral("dat_fizetve"), Font(9)));
    const std::vector<Page> pages = LayOut(def, q.get());
    ASSERT_EQ(pages.size(), 1u);
    QString field, footer;
    for (const PageText& t : pages[0].texts) {
        // Both texts start with "2024"; only the footer's contains a colon, which tells them
        // apart.
        if (t.text.startsWith(QStringLiteral("2024")))
            (t.text.contains(u':') ? footer : field) = t.text;
    }
    EXPECT_EQ(field, QStringLiteral("2024.04.29."));
    EXPECT_EQ(footer, field + QStringLiteral(" 9:17:46")) << "no zone, no other date form";
    AppContext::reset();
}

// Four lines at 1.3, 6.6, 10.6 and 14.6 mm below the 10 mm margin, with postcode and city joined
// by ", ". With Right they end at x 200 right-aligned; with Left they start at x 10.
TEST(ReportParts, LetterheadLinesRightAlignedAgainstTheRightEdgeOrLeftAtTheLeft)
{
    const ClubData club{QStringLiteral("Teszt SE"), QStringLiteral("1111"), QStringLiteral("Budapest"),
                        QStringLiteral("Fő utca 1."), QStringLiteral("06-1-234-5678")};
    for (const LetterheadSide side : {LetterheadSide::Right, LetterheadSide::Left}) {
        ReportDefinition def;
        def.pageHeader.height = 22;
        AddLetterhead(def, def.pageHeader, club, side);
        const Page p = LayOut(def, nullptr)[0];
        EXPECT_EQ(Texts(p), QStringList({"Teszt SE", "1111, Budapest", "Fő utca 1.", "06-1-234-5678"}));
        const double tops[] = {1.3, 6.6, 10.6, 14.6};
        for (int i = 0; i < 4; ++i) {
            const PageText& t = p.texts[std::size_t(i)];
            EXPECT_NEAR(t.box.top(), 10 + tops[i], 0.001);
            if (side == LetterheadSide::Right) {
                EXPECT_NEAR(t.box.right(), 200, 0.001);
                EXPECT_EQ(t.align, Qt::AlignRight);
            } else {
                EXPECT_NEAR(t.box.left(), 10, 0.001);
                EXPECT_EQ(t.align, Qt::AlignLeft);
            }
        }
    }
    // An empty field gives an empty part.
    ReportDefinition def;
    def.pageHeader.height = 22;
    // With the postcode empty, the ", " separator still prints before the city.
    AddLetterhead(def, def.pageHeader, ClubData{QStringLiteral("K"), {}, QStringLiteral("Szeged"), {}, {}},
                  LetterheadSide::Right);
    EXPECT_TRUE(FindText(LayOut(def, nullptr)[0], QStringLiteral(", Szeged")));
}

} // namespace zv

namespace zv {

// A word wider than its box is broken after as many letters as fit, line after line, and a
// text that fits stays whole (whether or not it had to be shaped to know).
TEST(TextMeasureTest, AWordTooLongIsBrokenAfterTheLastLetterThatFits)
{
    // For each case, joining the lines gives the text back unchanged, with no hyphen added or
    // letter lost. Each line fits the width plus 0.01 mm, and adding the next line's first letter
    // would overflow, so every break falls as late as possible. Given a width just above the full
    // text's own width, the text must stay one line.
    const TextMeasure measure;
    const QFont font = QtFontOf(Font(10));
    const struct {
        QString text;
        double width;
    } cases[] = {
        {QStringLiteral("PT-2026/0582644"), 25.5},
        {QStringLiteral("PT-2026/0582644"), 10},
        {QStringLiteral("Árvíztűrőtükörfúrógép"), 12},
        {QStringLiteral("AVAVAVAVAVAVAVAV"), 15},
    };
    for (const auto& c : cases) {
        const QStringList lines = measure.wrap(font, c.text, c.width);
        EXPECT_EQ(lines.join(QString()), c.text) << c.text.toStdString();
        ASSERT_GT(lines.size(), 1) << c.text.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_LE(measure.width(font, lines[i]), c.width + 0.01) << c.text.toStdString() << " line " << i;
            if (i + 1 < lines.size()) { // one letter more would not have fitted
                EXPECT_GT(measure.width(font, lines[i] + lines[i + 1].front()), c.width) << c.text.toStdString();
            }
        }
        EXPECT_EQ(measure.wrap(font, c.text, measure.width(font, c.text) + 0.001), QStringList{c.text});
    }
}

} // namespace zv
