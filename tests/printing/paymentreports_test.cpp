// The payment and arrears reports: what users check on paper.
#include "printing/paymentreports.h"
#include "store/database.h"
#include "store/query.h"
#include "printingfixture.h"
#include "support/reporttest.h"

#include <gtest/gtest.h>

namespace zv {

using test::FindText;
using test::LayOut;
using test::Texts;

class PaymentReportTest : public test::OnBothBackends<test::PrintingTest> {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        if (IsSkipped())
            return;
        db.exec(QStringLiteral(
            "INSERT INTO tulajdonos (tulajdonos) VALUES ('Kék Tó SE');"
            "INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (1, 'Úszás'), (2, 'Atlétika'), (3, 'Úszás');"
            "INSERT INTO fiztip (fiztip, fiztip_nev) VALUES (1, 'Tagdíj'), (2, 'Edzőtábor');"
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly, Sorszam) VALUES (1, 'Kiss Anna', 1, 11),"
            "  (2, 'Nagy Béla', 1, 12), (3, 'Kiss Anna', 1, 13), (4, 'Tóth Ede', NULL, 14), (5, 'Vég Ida', 3, 15),"
            "  (6, 'Üres Ödön', 2, 16);"));
    }
    void closeDataSets() override
    {
        q.reset();
    }
    void item(int member, int kind, const char* due, double fee, const char* paid, const char* date = nullptr)
    {
        db.exec(QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, fizetve, dat_fizetve, bizonylat) "
                               "VALUES (:u, :k, :e, :d, :f, :dt, 'B1')"),
                {{QStringLiteral("u"), member}, {QStringLiteral("k"), kind}, {QStringLiteral("e"), QString::fromLatin1(due)},
                 {QStringLiteral("d"), fee}, {QStringLiteral("f"), QString::fromLatin1(paid)},
                 {QStringLiteral("dt"), date ? QVariant(QDate::fromString(QString::fromLatin1(date), Qt::ISODate)) : QVariant()}});
    }
    // The query as the entry opens it.
    Query& rows(const QString& sql, const QString& filter, const QDate& from = {}, const QDate& to = {})
    {
        q = std::make_unique<Query>(db);
        q->setSql(sql);
        if (from.isValid()) {
            q->setParam(QStringLiteral("d1"), from);
            q->setParam(QStringLiteral("d2"), to);
        }
        q->setFilter(filter);
        q->setFiltered(!filter.isEmpty());
        q->open();
        return *q;
    }
    QStringList body(const ReportDefinition& def, DataSet& data, const QString& lastHeading)
    {
        const std::vector<Page> pages = LayOut(def, &data);
        EXPECT_EQ(pages.size(), 1u);
        QStringList texts = Texts(pages[0]);
        const qsizetype from = texts.indexOf(lastHeading) + 1;
        return texts.mid(from, texts.indexOf(QStringLiteral("Zelvanor")) - from);
    }
    std::unique_ptr<Query> q;
    const QDate d1{2024, 4, 10};
    const QDate d2{2024, 5, 10};
};

TEST_P(PaymentReportTest, PaymentsBySectionTotalAndKeepSameNamedMembersAndSectionsApart)
{
    item(1, 1, "202404", 5000, "I", "2024-04-10");
    item(2, 1, "202404", 2500, "I", "2024-05-10");  // the last day of the period counts
    item(3, 1, "202404", 1500, "I", "2024-04-20");  // another Kiss Anna, own key
    item(2, 1, "202405", 999, "I", "2024-05-11");   // the day after: not listed
    item(2, 1, "202405", 888, "I");                 // paid without a date: never listed
    item(2, 1, "202405", 777, "N", "2024-04-20");   // unpaid
    item(4, 2, "202404", 1200, "I", "2024-04-15");  // no section
    item(5, 2, "202404", 300, "I", "2024-04-15");   // a second section named Úszás
    const ReportDefinition def = PaymentsReport(db, false, d1, d2);
    const QStringList texts = body(def, rows(PaymentsSql(), PaymentsFilter(-1), d1, d2), QStringLiteral("összeg"));
    EXPECT_EQ(texts, QStringList({
                         "Tóth Ede", "2024.04.15.", "Edzőtábor", "202404", "B1", "1 200",  // the empty-named group
                         "szakosztály összesen", "1 200",
                         "Úszás",
                         "Kiss Anna", "2024.04.10.", "Tagdíj", "202404", "B1", "5 000",
                         "Kiss Anna", "2024.04.20.", "Tagdíj", "202404", "B1", "1 500",
                         "Nagy Béla", "2024.05.10.", "Tagdíj", "202404", "B1", "2 500",
                         "szakosztály összesen", "9 000",
                         "Úszás",
                         "Vég Ida", "2024.04.15.", "Edzőtábor", "202404", "B1", "300",
                         "szakosztály összesen", "300",
                         "mindösszesen", "10 500"}));
    const Page header = LayOut(def, q.get())[0];
    EXPECT_TRUE(FindText(header, QStringLiteral("2024.04.10 - 2024.05.10")));
    EXPECT_FALSE(FindText(header, QStringLiteral("névsorban")));
    // One member: "névsorban" under the period, only that member's rows.
    const Page one = LayOut(PaymentsReport(db, true, d1, d2), &rows(PaymentsSql(), PaymentsFilter(2), d1, d2))[0];
    EXPECT_NEAR(FindText(one, QStringLiteral("névsorban"))->box.top(), 10 + 14.6, 0.001);
    EXPECT_FALSE(FindText(one, QStringLiteral("Kiss Anna")));
    EXPECT_EQ(q->recordCount(), 1);
}

TEST_P(PaymentReportTest, EmptyPeriodPrintsHeaderAndFooterOnly)
{
    const std::vector<Page> pages = LayOut(PaymentsReport(db, false, d1, d2), &rows(PaymentsSql(), {}, d1, d2));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("Befizetések")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("qrFizLista")));
    EXPECT_FALSE(FindText(pages[0], QStringLiteral("mindösszesen")));
}

TEST_P(PaymentReportTest, PaymentsByFeeKindGroupByKindWithoutGrandTotal)
{
    item(1, 1, "202404", 5000, "I", "2024-04-10");
    item(2, 2, "202404", 2500.5, "I", "2024-04-11");
    item(4, 1, "202404", 1500, "I", "2024-04-12");
    const ReportDefinition def = PaymentsByTitleReport(db, d1, d2);
    EXPECT_EQ(body(def, rows(PaymentsByTitleSql(), {}, d1, d2), QStringLiteral("összeg")),
              QStringList({"Tagdíj", "2024.04.10.", "Kiss Anna", "B1", "202404", "5000", "2024.04.12.", "Tóth Ede",
                           "B1", "202404", "1500", "összesen", "6 500", "Edzőtábor", "2024.04.11.", "Nagy Béla", "B1",
                           "202404", "2500,5", "összesen", "2 501"}));
    EXPECT_EQ(rows(PaymentsByTitleSql(), PaymentsByTitleFilter(2), d1, d2).recordCount(), 1);
}

TEST_P(PaymentReportTest, MemberSheetWithFeesInItsModes)
{
    item(2, 1, "202404", 5000, "I", "2024-04-10");
    item(2, 2, "202405", 2500, "N");
    const ReportDefinition def = MemberSheetWithFeesReport(db);
    const auto sheet = [&](int member, const char* mode) {
        return LayOut(def, &rows(MemberSheetFeesSql(), MemberSheetFeesFilter(member, QString::fromLatin1(mode))));
    };
    // All items: both lines and the member's total; the initial against the right edge.
    Page all = sheet(2, "X")[0];
    EXPECT_TRUE(FindText(all, QStringLiteral("Nagy Béla")));
    EXPECT_TRUE(FindText(all, QStringLiteral("7 500")));
    EXPECT_NEAR(FindText(all, QStringLiteral("N"))->box.right(), 200, 0.001);
    EXPECT_TRUE(FindText(all, QStringLiteral("12")));  // the number without leading zeros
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

TEST_P(PaymentReportTest, ArrearsBySectionAndMemberKeepsSameNamesApartAndSumsEveryLevel)
{
    item(1, 1, "202404", 5000, "N");
    item(1, 2, "202712", 2500, "N");  // due in the future: listed once generated
    item(3, 1, "202404", 1500, "N");  // the other Kiss Anna
    item(2, 1, "202404", 1000, "I", "2024-04-01");
    item(4, 1, "202404", 700, "N");   // no section
    const QStringList texts = body(ArrearsReport(db), rows(ArrearsSql(), {}), QStringLiteral("összeg"));
    EXPECT_EQ(texts, QStringList({"Tóth Ede", "Tagdíj", "202404", "700", "ügyfél összesen", "700",
                                  "szakosztály összesen", "700",
                                  "Úszás",
                                  "Kiss Anna", "Tagdíj", "202404", "5000", "Edzőtábor", "202712", "2500",
                                  "ügyfél összesen", "7 500",
                                  "Kiss Anna", "Tagdíj", "202404", "1500", "ügyfél összesen", "1 500",
                                  "szakosztály összesen", "9 000",
                                  "mindösszesen", "9 700"}));
}

TEST(PaymentReports, PeriodTextAndFilters)
{
    EXPECT_EQ(PeriodText(QDate(2024, 4, 10), QDate(2024, 5, 10)), QStringLiteral("2024.04.10 - 2024.05.10"));
    EXPECT_EQ(PaymentsFilter(17), QStringLiteral("(ugyfel=17)"));
    EXPECT_EQ(PaymentsByTitleFilter(3), QStringLiteral("fiztip=3"));
    EXPECT_EQ(MemberSheetFeesFilter(5, QStringLiteral("N")), QStringLiteral("(ugyfel=5) and (ffizetve='N')"));
    EXPECT_EQ(MemberSheetFeesFilter(5, QStringLiteral("X")), QStringLiteral("(ugyfel=5)"));
}

INSTANTIATE_ON_BOTH_BACKENDS(PaymentReportTest);

} // namespace zv
