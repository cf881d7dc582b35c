// SPDX-License-Identifier: GPL-3.0-or-later
// The member account: its figures against the fee tables, the window, the report's page, and
// one PDF per member with an open balance handed to the mail program.
#include "banktest.h"
#include "support/reporttest.h"

#include "bank/memberaccount.h"
#include "exchange/programstart.h"
#include "store/query.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace zv::test {

// Uses the BankTest data unchanged.
class MemberAccountTest : public BankTest {};

TEST_P(MemberAccountTest, RunningBalanceAndOpenTotalAgreeWithTheFeeTables)
{
    // an item without a paid mark counts as paid, as in the payments window
    addItem(nagy, kind, QStringLiteral("202402"), 700, QVariant(), QDate(2024, 2, 2), QStringLiteral("K7"));
    Query rows(db);
    OpenMemberAccount(rows, kiss);
    // Kiss has four items: the paid 202312 one and three unpaid months.
    ASSERT_EQ(rows.recordCount(), 4);
    const struct {
        const char* month;
        double due;
        QVariant paid;
        double balance;
    } expected[] = {{"202312", 3000, 3000.0, 0},
                    {"202401", 3000, {}, 3000},
                    {"202402", 3000, {}, 6000},
                    {"202403", 5000, {}, 11000}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(rows.fieldByName(QStringLiteral("fesedekes")).valueAt(row).toString(),
                  QLatin1String(expected[row].month));
        EXPECT_EQ(rows.fieldByName(QStringLiteral("fdij")).valueAt(row).toDouble(), expected[row].due) << row;
        EXPECT_EQ(rows.fieldByName(QStringLiteral("ffizetett")).valueAt(row).isNull(), expected[row].paid.isNull())
            << row;
        EXPECT_EQ(rows.fieldByName(QStringLiteral("egyenleg")).valueAt(row).toDouble(), expected[row].balance) << row;
    }
    // Row 0 is the paid 202312 item, so it carries the voucher and the fee kind's name.
    EXPECT_EQ(rows.fieldByName(QStringLiteral("fbizonylat")).valueAt(0).toString(), u"P1");
    EXPECT_EQ(rows.fieldByName(QStringLiteral("fiztip_nev")).valueAt(0).toString(), u"Tagdíj");
    // every member's open total is the sum of the member's unpaid items
    for (int member : {kiss, nagy, szabo1, szabo2, toth}) {
        OpenMemberAccount(rows, member);
        // The SQL counts only fizetve = 'N', so Nagy's extra item with no paid mark must also be
        // left out of OpenTotal.
        EXPECT_EQ(OpenTotal(rows),
                  value(QStringLiteral("SELECT sum(dij) FROM dijfizet WHERE ugyfel = :u AND fizetve = 'N'"),
                        {{QStringLiteral("u"), member}})
                      .toDouble())
            << member;
    }

    // the report's page shows the rows and the open total
    OpenMemberAccount(rows, kiss);
    // Laid out for Kiss, number 42, on one page: the number is padded to five digits, and amounts
    // use a space as thousands separator, as in "11 000".
    const std::vector<Page> pages = LayOut(MemberAccountReport(db, QStringLiteral("Kiss Péter"), 42), &rows);
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = Texts(pages[0]);
    for (const char* text : {"Tagi folyószámla", "Kiss Péter (00042)", "nyitott összesen", "11 000", "6 000", "P1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << ": " << texts.join(u'|').toStdString();

    // the window
    Tfrm_Folyoszamla w(db, kiss, QStringLiteral("Kiss Péter"), 42);
    EXPECT_EQ(w.rows().recordCount(), 4);
    // The window's status panel shows the same open total as the report.
    EXPECT_EQ(w.statusPanels[1]->text(), u"Nyitott összesen: 11 000 Ft");
}

TEST_P(MemberAccountTest, OnePdfPerMemberWithAnOpenBalanceHandedToTheMailProgram)
{
    // This member has only a paid item and so no open balance, which is why five files are written
    // and not six.
    const int paidUp = addMember(QStringLiteral("Fizető Feri"), QStringLiteral("I"), 500);
    addItem(paidUp, kind, QStringLiteral("202403"), 3000, QStringLiteral("I"), QDate(2024, 3, 1), QStringLiteral("X"));
    sql(QStringLiteral("UPDATE ugyfel SET Emil = 'kiss@pelda.hu' WHERE Sorszam = 42"));
    sql(QStringLiteral("UPDATE ugyfel SET Emil = '-oProxyCommand=x@pelda.hu' WHERE Sorszam = 7"));
    QList<QStringList> started;
    // The starter is replaced so that the arguments are recorded and no program starts; returning
    // true reports a successful start.
    SetProgramStarter([&](const QString& program, const QStringList& arguments, const QString&) {
        EXPECT_EQ(program, u"xdg-email");
        started << arguments;
        return true;
    });
    // The guard puts back the default starter even when an ASSERT leaves the test early.
    const auto uninstall = qScopeGuard([] { SetProgramStarter({}); });
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("kivonatok"));
    const AccountStatements done = WriteAccountStatements(db, folder, true);
    EXPECT_EQ(done.written, 5);
    QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    // File names are the number padded to five digits, then the name in lower case without
    // accents, joined by hyphens; the double space of szabo2 still gives a single hyphen.
    EXPECT_EQ(files, (QStringList{QStringLiteral("00007-nagy-anna.pdf"), QStringLiteral("00042-kiss-peter.pdf"),
                                  QStringLiteral("00123-szabo-eva.pdf"), QStringLiteral("00124-szabo-eva.pdf"),
                                  QStringLiteral("00300-toth-gabor.pdf")}));
    QFile pdf(QDir(folder).filePath(QStringLiteral("00042-kiss-peter.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes "%PDF-".
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    // one mail, to the address as its own last argument; a leading "-" is no address
    EXPECT_EQ(done.mailed, 1);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].last(), u"kiss@pelda.hu");
    EXPECT_TRUE(started[0].contains(QDir(folder).filePath(QStringLiteral("00042-kiss-peter.pdf"))));
    // Four are not mailed: Nagy, whose stored address begins with "-", and the three members with
    // no address.
    EXPECT_EQ(done.notMailed.size(), 4);
    EXPECT_TRUE(done.notMailed.contains(QStringLiteral("Nagy Anna (00007)")));
}

INSTANTIATE_ON_BOTH_BACKENDS(MemberAccountTest);

// Refused: empty text, a leading "-", a space, a missing local part or domain, a missing "@", two
// "@", and an embedded line break.
TEST(MailAddressTest, OnlyPlainAddressesAreHandedOver)
{
    for (const char* good : {"a@b.hu", "kiss.peter+klub@pelda.hu"})
        EXPECT_TRUE(IsMailAddress(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "-x@y.hu", "a b@c.hu", "ab.hu", "a@", "@b.hu", "a@b@c", "a@b.hu\n--attach"})
        EXPECT_FALSE(IsMailAddress(QString::fromUtf8(bad))) << bad;
}

} // namespace zv::test
