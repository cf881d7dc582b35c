// SPDX-License-Identifier: GPL-3.0-or-later
// The payment and arrears reports: what users check on paper.
#include "printing/paymentreports.h"
#include "printing/reportpages.h"
#include "report/printkind.h"
#include "store/database.h"
#include "store/query.h"
#include "printingfixture.h"
#include "support/errorof.h"
#include "support/modal.h"
#include "support/reporttest.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace zv {

using test::FindText;
using test::LayOut;
using test::Texts;

// Fixture on PrintingTest that seeds one club with three sections, two fee kinds and six members.
// Sections 1 and 3 are both named Úszás, and members 1 and 3 are both named Kiss Anna, so a report
// that groups by name instead of by key would merge them. Member 4 has no section and member 6
// gets no fee rows in the tests that use it.
class PaymentReportFixture : public test::PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // When the base skipped because no database location was given, db was never opened, so
        // seeding must not run.
        if (IsSkipped())
            return;
        // Member 2's Sorszam of 12 is the number the member-sheet test looks for as "12".
        db.exec(QStringLiteral(
            "INSERT INTO tulajdonos (tulajdonos) VALUES ('Kék Tó SE');"
            "INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (1, 'Úszás'), (2, 'Atlétika'), (3, 'Úszás');"
            "INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Tagdíj'), (2, 'Edzőtábor');"
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly, Sorszam) VALUES (1, 'Kiss Anna', 1, 11),"
            "  (2, 'Nagy Béla', 1, 12), (3, 'Kiss Anna', 1, 13), (4, 'Tóth Ede', NULL, 14), (5, 'Vég Ida', 3, 15),"
            "  (6, 'Üres Ödön', 2, 16);"));
    }
    // The base TearDown calls closeDataSets before db.close(), so the open Query is destroyed
    // while its connection still exists.
    void closeDataSets() override { q.reset(); }
    // Inserts one fee row, always with bizonylat 'B1'. due is year-month text such as "202404",
    // paid is the 'I'/'N' flag, and date is an ISO day stored as NULL when omitted. All texts go
    // through fromLatin1, so they must be ASCII.
    void item(int member, int kind, const char* due, double fee, const char* paid, const char* date = nullptr)
    {
        db.exec(QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, fizetve, dat_fizetve, bizonylat) "
                               "VALUES (:u, :k, :e, :d, :f, :dt, 'B1')"),
                {{QStringLiteral("u"), member},
                 {QStringLiteral("k"), kind},
                 {QStringLiteral("e"), QString::fromLatin1(due)},
                 {QStringLiteral("d"), fee},
                 {QStringLiteral("f"), QString::fromLatin1(paid)},
                 {QStringLiteral("dt"),
                  date ? QVariant(QDate::fromString(QString::fromLatin1(date), Qt::ISODate)) : QVariant()}});
    }
    // The query as the entry opens it.
    Query& rows(const QString& sql, const QStringList& order, const QString& filter, const QDate& from = {},
                const QDate& to = {})
    {
        // Each call replaces q, which destroys the previous Query, so a reference from an earlier
        // rows() call must not be used after the next call.
        q = std::make_unique<Query>(db);
        q->setSql(sql);
        q->setRowOrder(order);
        // The period parameters are bound only for a valid from date; the arrears and member-sheet
        // queries are opened without them.
        if (from.isValid()) {
            q->setParam(QStringLiteral("d1"), from);
            q->setParam(QStringLiteral("d2"), to);
        }
        // An empty filter switches filtering off instead of applying an empty expression.
        q->setFilter(filter);
        q->setFiltered(!filter.isEmpty());
        q->open();
        return *q;
    }
    // Returns the body texts in print order: those after lastHeading up to the footer's
    // "Zelvanor". If lastHeading is absent, indexOf gives -1, so the slice starts at the page's
    // first text.
    QStringList body(const ReportDefinition& def, DataSet& data, const QString& lastHeading)
    {
        const std::vector<Page> pages = LayOut(def, &data);
        EXPECT_EQ(pages.size(), 1u);
        QStringList texts = Texts(pages[0]);
        const qsizetype from = texts.indexOf(lastHeading) + 1;
        return texts.mid(from, texts.indexOf(QStringLiteral("Zelvanor")) - from);
    }
    std::unique_ptr<Query> q;
    // The reporting period. The first test shows that both d1 and d2 are included.
    const QDate d1{2024, 4, 10};
    const QDate d2{2024, 5, 10};
};

using PaymentReportTest = test::OnBothBackends<PaymentReportFixture>;
// Each TEST_P runs once for the folder store and once for a server database; the server run skips
// when DatabaseLocation gives no folder.
INSTANTIATE_ON_BOTH_BACKENDS(PaymentReportTest);

// In-period payments are grouped by section key. The no-section group comes first, then Úszás key
// 1 (5000 + 1500 + 2500 = 9 000) and Úszás key 3 (300) as separate groups. The grand total is 1200
// + 9000 + 300 = 10 500.
TEST_P(PaymentReportTest, PaymentsBySectionTotalAndKeepSameNamedMembersAndSectionsApart)
{
    // Paid on d1 itself, so the first day of the period counts as well.
    item(1, 1, "202404", 5000, "I", "2024-04-10");
    item(2, 1, "202404", 2500, "I", "2024-05-10"); // the last day of the period counts
    item(3, 1, "202404", 1500, "I", "2024-04-20"); // another Kiss Anna, own key
    item(2, 1, "202405", 999, "I", "2024-05-11");  // the day after: not listed
    item(2, 1, "202405", 888, "I");                // paid without a date: never listed
    item(2, 1, "202405", 777, "N", "2024-04-20");  // unpaid
    item(4, 2, "202404", 1200, "I", "2024-04-15"); // no section
    item(5, 2, "202404", 300, "I", "2024-04-15");  // a second section named Úszás
    // With false the report lists all members; with true, as used below, the header also carries
    // "névsorban".
    const ReportDefinition def = PaymentsReport(db, false, d1, d2);
    const QStringList texts = body(def, rows(PaymentsSql(), PaymentsOrder(), PaymentsFilter(-1), d1, d2),
                                   QStringLiteral("összeg"));
    // Detail amounts and totals are grouped by thousands with a space. The two Kiss Anna rows stay
    // separate lines under one section.
    EXPECT_EQ(texts, QStringList({"Tóth Ede",
                                  "2024.04.15.",
                                  "Edzőtábor",
                                  "202404",
                                  "B1",
                                  "1 200", // the empty-named group
                                  "szakosztály összesen",
                                  "1 200",
                                  "Úszás",
                                  "Kiss Anna",
                                  "2024.04.10.",
                                  "Tagdíj",
                                  "202404",
                                  "B1",
                                  "5 000",
                                  "Kiss Anna",
                                  "2024.04.20.",
                                  "Tagdíj",
                                  "202404",
                                  "B1",
                                  "1 500",
                                  "Nagy Béla",
                                  "2024.05.10.",
                                  "Tagdíj",
                                  "202404",
                                  "B1",
                                  "2 500",
                                  "szakosztály összesen",
                                  "9 000",
                                  "Úszás",
                                  "Vég Ida",
                                  "2024.04.15.",
                                  "Edzőtábor",
                                  "202404",
                                  "B1",
                                  "300",
                                  "szakosztály összesen",
                                  "300",
                                  "mindösszesen",
                                  "10 500"}));
    // The same open query laid out again gives the header with the period in PeriodText's form.
    const Page header = LayOut(def, q.get())[0];
    EXPECT_TRUE(FindText(header, QStringLiteral("2024.04.10 - 2024.05.10")));
    EXPECT_FALSE(FindText(header, QStringLiteral("névsorban")));
    // One member: "névsorban" under the period, only that member's rows.
    const Page one = LayOut(PaymentsReport(db, true, d1, d2),
                            &rows(PaymentsSql(), PaymentsOrder(), PaymentsFilter(2), d1, d2))[0];
    // 10 is the page's top margin, so "névsorban" sits 14.6 mm into the header.
    EXPECT_NEAR(FindText(one, QStringLiteral("névsorban"))->box.top(), 10 + 14.6, 0.001);
    EXPECT_FALSE(FindText(one, QStringLiteral("Kiss Anna")));
    // Member 2 has four rows, but only the 2500 paid on d2 is both flagged paid, dated and inside
    // the period, so one record remains.
    EXPECT_EQ(q->recordCount(), 1);
}

// With no fee rows, the single page still has the title and the identifier "qrFizLista", but no
// summary band and so no grand total.
TEST_P(PaymentReportTest, EmptyPeriodPrintsHeaderAndFooterOnly)
{
    const std::vector<Page> pages = LayOut(PaymentsReport(db, false, d1, d2),
                                           &rows(PaymentsSql(), PaymentsOrder(), {}, d1, d2));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("Befizetések")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("qrFizLista")));
    EXPECT_FALSE(FindText(pages[0], QStringLiteral("mindösszesen")));
}

// Groups follow the fee-kind key: Tagdíj (1) before Edzőtábor (2). Detail amounts print ungrouped
// and with a decimal comma ("2500,5"), while group totals round and group. Tagdíj is 5000 + 1500 =
// 6 500, and 2500.5 rounds to "2 501". No grand total follows the last group.
TEST_P(PaymentReportTest, PaymentsByFeeKindGroupByKindWithoutGrandTotal)
{
    item(1, 1, "202404", 5000, "I", "2024-04-10");
    item(2, 2, "202404", 2500.5, "I", "2024-04-11");
    item(4, 1, "202404", 1500, "I", "2024-04-12");
    const ReportDefinition def = PaymentsByTitleReport(db, d1, d2);
    EXPECT_EQ(body(def, rows(PaymentsByTitleSql(), PaymentsByTitleOrder(), {}, d1, d2), QStringLiteral("összeg")),
              QStringList({"Tagdíj",      "2024.04.10.", "Kiss Anna", "B1",     "202404",   "5000",     "2024.04.12.",
                           "Tóth Ede",    "B1",          "202404",    "1500",   "összesen", "6 500",    "Edzőtábor",
                           "2024.04.11.", "Nagy Béla",   "B1",        "202404", "2500,5",   "összesen", "2 501"}));
    // PaymentsByTitleFilter(2) keeps only the single Edzőtábor row.
    EXPECT_EQ(rows(PaymentsByTitleSql(), PaymentsByTitleOrder(), PaymentsByTitleFilter(2), d1, d2).recordCount(), 1);
}

// The mode letter becomes part of the filter. "X" adds no flag clause, while "N" and "I" restrict
// on ffizetve, as PeriodTextAndFilters pins.
TEST_P(PaymentReportTest, MemberSheetWithFeesInItsModes)
{
    item(2, 1, "202404", 5000, "I", "2024-04-10");
    item(2, 2, "202405", 2500, "N");
    const ReportDefinition def = MemberSheetWithFeesReport(db);
    // Each call opens a fresh query with no row order, so every sheet is laid out from its own
    // data set.
    const auto sheet = [&](int member, const char* mode) {
        return LayOut(def, &rows(MemberSheetFeesSql(), {}, MemberSheetFeesFilter(member, QString::fromLatin1(mode))));
    };
    // All items: both lines and the member's total; the initial against the right edge.
    Page all = sheet(2, "X")[0];
    EXPECT_TRUE(FindText(all, QStringLiteral("Nagy Béla")));
    // Member 2's total: 5000 + 2500.
    EXPECT_TRUE(FindText(all, QStringLiteral("7 500")));
    // 200 mm is the right edge of the printable area, the same edge the letterhead test uses.
    EXPECT_NEAR(FindText(all, QStringLiteral("N"))->box.right(), 200, 0.001);
    EXPECT_TRUE(FindText(all, QStringLiteral("12"))); // the number without leading zeros
    // Unpaid only ("N") and paid only ("I").
    Page unpaid = sheet(2, "N")[0];
    EXPECT_TRUE(FindText(unpaid, QStringLiteral("Edzőtábor")));
    EXPECT_FALSE(FindText(unpaid, QStringLiteral("Tagdíj")));
    EXPECT_TRUE(FindText(unpaid, QStringLiteral("2 500")));
    EXPECT_TRUE(FindText(sheet(2, "I")[0], QStringLiteral("5 000")));
    // No unpaid item: no sheet, only the page header and footer.
    const Page none = sheet(1, "N")[0];
    EXPECT_FALSE(FindText(none, QStringLiteral("Kiss Anna")));
    EXPECT_TRUE(FindText(none, QStringLiteral("qrUgyfel_reszlFiz")));
    // No items at all: the sheet with one empty fee line and a total of 0.
    const Page empty = sheet(6, "X")[0];
    EXPECT_TRUE(FindText(empty, QStringLiteral("Üres Ödön")));
    EXPECT_TRUE(FindText(empty, QStringLiteral("0")));
}

// Unpaid items of any due month, grouped by section and then by member key. Kiss Anna 1 totals
// 5000 + 2500 = 7 500 and Kiss Anna 3 totals 1 500. Section 1 is 9 000, the no-section group 700,
// and the grand total 9 700. Nagy Béla's only item is paid, so no group opens for him.
TEST_P(PaymentReportTest, ArrearsBySectionAndMemberKeepsSameNamesApartAndSumsEveryLevel)
{
    item(1, 1, "202404", 5000, "N");
    item(1, 2, "202712", 2500, "N"); // due in the future: listed once generated
    item(3, 1, "202404", 1500, "N"); // the other Kiss Anna
    item(2, 1, "202404", 1000, "I", "2024-04-01");
    item(4, 1, "202404", 700, "N"); // no section
    const QStringList texts = body(ArrearsReport(db), rows(ArrearsSql(), ArrearsOrder(), {}), QStringLiteral("összeg"));
    EXPECT_EQ(texts, QStringList({"Tóth Ede",
                                  "Tagdíj",
                                  "202404",
                                  "700",
                                  "ügyfél összesen",
                                  "700",
                                  "szakosztály összesen",
                                  "700",
                                  "Úszás",
                                  "Kiss Anna",
                                  "Tagdíj",
                                  "202404",
                                  "5000",
                                  "Edzőtábor",
                                  "202712",
                                  "2500",
                                  "ügyfél összesen",
                                  "7 500",
                                  "Kiss Anna",
                                  "Tagdíj",
                                  "202404",
                                  "1500",
                                  "ügyfél összesen",
                                  "1 500",
                                  "szakosztály összesen",
                                  "9 000",
                                  "mindösszesen",
                                  "9 700"}));
}

// The expected list puts "Cukor" before "Csaba", so "Cs" sorts after every other C name as a
// letter of its own. Á and É sort beside A and E, and Ö comes before Ő and Ú before Ü. Sections
// must follow the same order in both section reports.
TEST_P(PaymentReportTest, SectionsAndNamesComeInHungarianOrderInEveryReport)
{
    db.exec(QStringLiteral("INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (4, 'Vízilabda'),"
                           " (5, 'Természetjárás');"));
    // the names as the store gives them back, mostly the wrong way round
    const QStringList names{"Zsigmond Ede",  "Varga Ádám", "Ürmös Kata", "Újvári Jenő", "Őri Lili",
                            "Ördög Ida",     "Érsek Dóra", "Csaba Ákos", "Cukor Ede",   "Bogdán Ferenc",
                            "Bálint Csenge", "Ács Béla",   "Ábel Ödön"};
    const QStringList hungarian{"Ábel Ödön",  "Ács Béla",   "Bálint Csenge", "Bogdán Ferenc", "Cukor Ede",
                                "Csaba Ákos", "Érsek Dóra", "Ördög Ida",     "Őri Lili",      "Újvári Jenő",
                                "Ürmös Kata", "Varga Ádám", "Zsigmond Ede"};
    // Member i goes to section sectionOf[i % 3], cycling through keys 4, 5 and 1.
    const int sectionOf[] = {4, 5, 1}; // Vízilabda, Természetjárás, Úszás in turn
    // Keys 100 + i also serve as Sorszam. Each member gets one paid in-period item for the payment
    // reports and one unpaid item for the arrears report.
    for (int i = 0; i < names.size(); ++i) {
        db.exec(
            QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly, Sorszam) VALUES (:k, :n, :s, :k)"),
            {{QStringLiteral("k"), 100 + i}, {QStringLiteral("n"), names[i]}, {QStringLiteral("s"), sectionOf[i % 3]}});
        item(100 + i, 1, "202404", 1000, "I", "2024-04-15");
        item(100 + i, 1, "202405", 1000, "N");
    }
    // Texts of all pages are joined, so the order check holds across page breaks.
    const auto allTexts = [](const std::vector<Page>& pages) {
        QStringList texts;
        for (const Page& p : pages)
            texts += Texts(p);
        return texts;
    };
    // Keeps only the texts found in among, in print order, so amounts and other captions drop out;
    // a text printed twice stays twice.
    const auto inOrder = [](const QStringList& texts, const QStringList& among) {
        QStringList found;
        for (const QString& t : texts) {
            if (among.contains(t))
                found << t;
        }
        return found;
    };
    // Builds each section heading followed by its members in Hungarian order. The ternary maps the
    // section name's first letter to its key (T→5, V→4, otherwise 1). For example, "Ábel Ödön" is
    // names[12], and 12 % 3 = 0 gives section 4, Vízilabda.
    const auto bySection = [&](const QStringList& texts) {
        QStringList expected;
        for (const char* section : {"Természetjárás", "Úszás", "Vízilabda"}) {
            expected << QString::fromUtf8(section);
            for (const QString& name : hungarian) {
                if (sectionOf[names.indexOf(name) % 3] == (section[0] == 'T' ? 5 : section[0] == 'V' ? 4 : 1))
                    expected << name;
            }
        }
        EXPECT_EQ(inOrder(texts, hungarian + QStringList{"Természetjárás", "Úszás", "Vízilabda"}), expected);
    };
    bySection(allTexts(LayOut(PaymentsReport(db, false, d1, d2), &rows(PaymentsSql(), PaymentsOrder(), {}, d1, d2))));
    bySection(allTexts(LayOut(ArrearsReport(db), &rows(ArrearsSql(), ArrearsOrder(), {}))));
    // Every item here is fee kind 1, so the by-kind report has one group, and all names must come
    // in Hungarian order with no headings between them.
    EXPECT_EQ(inOrder(allTexts(LayOut(PaymentsByTitleReport(db, d1, d2),
                                      &rows(PaymentsByTitleSql(), PaymentsByTitleOrder(), {}, d1, d2))),
                      hungarian),
              hungarian);
}

// Laid out without data, each list report must draw horizontal rules at y = 10 and y = 30.2. The
// left rule runs from x = 10 for the report's own length (payments: 10 to 93.7); the right rule
// always runs from 141 to 200.
TEST_P(PaymentReportTest, ListReportsCarryTheTitleRules)
{
    const struct {
        const char* what;
        ReportDefinition def;
        double titleRules;
    } reports[] = {{"payments", PaymentsReport(db, false, d1, d2), 83.7},
                   {"payments by fee kind", PaymentsByTitleReport(db, d1, d2), 67.8},
                   {"arrears", ArrearsReport(db), 55.9}};
    for (const auto& r : reports) {
        const Page page = LayOut(r.def, nullptr)[0];
        for (const double y : {10.0, 30.2}) {
            const auto at = [&](double x1, double x2) {
                return std::any_of(page.lines.begin(), page.lines.end(),
                                   [&](const PageLine& l) { return l.line == QLineF(x1, y, x2, y); });
            };
            EXPECT_TRUE(at(10, 10 + r.titleRules)) << r.what << " at " << y;
            EXPECT_TRUE(at(10 + 131, 200)) << r.what << " at " << y;
        }
    }
}

// OutputQueryReport shows the output dialog before running its SQL. Rejecting the dialog gives no
// error even though the table does not exist, which shows the SQL was never executed.
TEST_P(PaymentReportTest, TheOutputIsAskedBeforeTheQueryRunsAndMegallitStopsTheQuery)
{
    // "Mégsem" in the output dialog: the query never runs (this one could not).
    bool asked = false;
    // onNextModal handles the next dialog of that type; reject() plays the user's cancel.
    test::onNextModal<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt& d) {
        asked = true;
        d.reject();
    });
    EXPECT_EQ(test::errorOf([&] {
                  OutputQueryReport(db, PaymentsReport(db, false, d1, d2),
                                    QStringLiteral("SELECT * FROM nincs_ilyen_tabla"), {});
              }),
              QString());
    EXPECT_TRUE(asked);
    // A long query shows its progress after a moment; "Megállít" stops it and nothing is output.
    test::onNextModal<Tfrm_NyomValaszt>([](Tfrm_NyomValaszt& d) { d.accept(); });
    bool stopped = false;
    test::onNextModal<Tfrm_Lekerdezes>([&](Tfrm_Lekerdezes& w) {
        EXPECT_TRUE(w.rowsLabel->text().startsWith(QStringLiteral("Az adatok olvasása: ")))
            << w.rowsLabel->text().toStdString();
        w.stopButton->click();
        stopped = true;
    });
    // (the server hands over its whole result at once: fewer rows there)
    const int rows = backend() == test::Backend::Folder ? 20000000 : 4000000;
    OutputQueryReport(db, PaymentsReport(db, false, d1, d2),
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "SELECT i AS ugyfel FROM n")
                          .arg(rows),
                      {});
    EXPECT_TRUE(stopped);
    EXPECT_EQ(test::discardModalActions(), 0) << "no preview after a stop";
}

// Pure string helpers, so no database is needed. The mode "X" yields only the member clause, and
// "N" appends the flag clause with "and".
TEST(PaymentReports, PeriodTextAndFilters)
{
    EXPECT_EQ(PeriodText(QDate(2024, 4, 10), QDate(2024, 5, 10)), QStringLiteral("2024.04.10 - 2024.05.10"));
    EXPECT_EQ(PaymentsFilter(17), QStringLiteral("(ugyfel=17)"));
    EXPECT_EQ(PaymentsByTitleFilter(3), QStringLiteral("fiztip=3"));
    EXPECT_EQ(MemberSheetFeesFilter(5, QStringLiteral("N")), QStringLiteral("(ugyfel=5) and (ffizetve='N')"));
    EXPECT_EQ(MemberSheetFeesFilter(5, QStringLiteral("X")), QStringLiteral("(ugyfel=5)"));
}

} // namespace zv
