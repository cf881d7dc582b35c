// SPDX-License-Identifier: GPL-3.0-or-later
// Bank statements read: camt.053 documents of several versions (batch entries, debits, another
// currency, malformed and unknown files), delimited files with Hungarian numbers and dates, and
// the column mappings kept in the database on both back ends.
#include "support/datatest.h"

#include "base/codepage.h"
#include "exchange/bankstatement.h"

#include <gmock/gmock.h>

namespace zv::test {

namespace {

// One transaction of a test statement.
struct Tx {
    // The tests build Tx values by position, in the order ref, amount, currency, sign, name, iban,
    // message, structured, so reordering the fields changes every initialiser.
    QString ref;
    QString amount;
    QString currency = QStringLiteral("HUF");
    QString sign = QStringLiteral("CRDT");
    QString name{};
    QString iban{};
    QString message{};
    QString structured{}; // creditor reference
};

QString party(int version, const QString& role, const QString& name)
{
    // version 8 puts the name under Pty
    return version >= 8 ? QStringLiteral("<%1><Pty><Nm>%2</Nm></Pty></%1>").arg(role, name)
                        : QStringLiteral("<%1><Nm>%2</Nm></%1>").arg(role, name);
}

// withAmount is true only inside a batch, where each transaction carries its own amount.
QString txDetails(int version, const Tx& tx, bool withAmount)
{
    QString amount;
    if (withAmount) {
        // versions before 4 carry a transaction's amount in AmtDtls only
        amount = version < 4 ? QStringLiteral("<AmtDtls><TxAmt><Amt Ccy=\"%1\">%2</Amt></TxAmt></AmtDtls>")
                                   .arg(tx.currency, tx.amount)
                             : QStringLiteral("<Amt Ccy=\"%1\">%2</Amt><CdtDbtInd>%3</CdtDbtInd>")
                                   .arg(tx.currency, tx.amount, tx.sign);
    }
    QString remittance;
    // The unstructured message comes first, then the structured reference; each is left out when
    // empty.
    if (!tx.message.isEmpty())
        remittance += QStringLiteral("<Ustrd>%1</Ustrd>").arg(tx.message);
    if (!tx.structured.isEmpty())
        remittance += QStringLiteral("<Strd><CdtrRefInf><Ref>%1</Ref></CdtrRefInf></Strd>").arg(tx.structured);
    // Refs/AcctSvcrRef carries tx.ref, which the reader is expected to return as the entry
    // reference. The EndToEndId is always NOTPROVIDED.
    return QStringLiteral("<TxDtls><Refs><AcctSvcrRef>%1</AcctSvcrRef><EndToEndId>NOTPROVIDED</EndToEndId></Refs>"
                          "%2<RltdPties>%3<DbtrAcct><Id><IBAN>%4</IBAN></Id></DbtrAcct></RltdPties>"
                          "<RmtInf>%5</RmtInf></TxDtls>")
        .arg(tx.ref, amount, party(version, QStringLiteral("Dbtr"), tx.name), tx.iban, remittance);
}

// A statement of the version with one entry per group: a group of one is a plain entry, of more
// a batch entry whose total is the entry's amount.
QByteArray camt(int version, const QList<QList<Tx>>& entries)
{
    QString body;
    // Entries are numbered from 1. The booking day is 10 + n, so entry 1 is booked on 2026-03-11
    // and entry 2 on the 12th, while the value date is always the 15th.
    int n = 0;
    for (const QList<Tx>& group : entries) {
        ++n;
        const Tx& first = group.first();
        QString total = first.amount;
        // A batch total is the sum of its amounts with two decimals: 3000 + 4500.50 + 1000 gives
        // 8500.50.
        if (group.size() > 1) {
            double sum = 0;
            for (const Tx& tx : group)
                sum += tx.amount.toDouble();
            total = QString::number(sum, 'f', 2);
        }
        QString details;
        for (const Tx& tx : group)
            details += txDetails(version, tx, group.size() > 1);
        // The entry's currency and sign come from the group's first transaction. The status is
        // plain BOOK before version 8 and wrapped in Cd from version 8 on.
        body += QStringLiteral("<Ntry><NtryRef>N%1</NtryRef><Amt Ccy=\"%2\">%3</Amt><CdtDbtInd>%4</CdtDbtInd>"
                               "<Sts>%5</Sts><BookgDt><Dt>2026-03-%6</Dt></BookgDt><ValDt><Dt>2026-03-15</Dt></ValDt>"
                               "<AcctSvcrRef>E%1</AcctSvcrRef><BkTxCd/><NtryDtls>%7</NtryDtls></Ntry>")
                    .arg(n)
                    .arg(first.currency, total, first.sign,
                         version >= 8 ? QStringLiteral("<Cd>BOOK</Cd>") : QStringLiteral("BOOK"))
                    .arg(10 + n)
                    .arg(details);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.%1\">\n"
                          "<BkToCstmrStmt><GrpHdr><MsgId>M1</MsgId></GrpHdr>\n"
                          "<Stmt><Id>KIV-2026-03</Id><Acct><Id><IBAN>HU00111</IBAN></Id></Acct>\n%2\n</Stmt>"
                          "</BkToCstmrStmt></Document>\n")
        .arg(version, 2, 10, QChar(u'0'))
        .arg(body)
        .toUtf8();
}

} // namespace

TEST(BankStatementTest, EveryVersionGivesTheSameEntries)
{
    // There are four groups: a plain credit with both kinds of remittance, a batch of three, a
    // debit, and a euro credit.
    const QList<QList<Tx>> entries = {
        {{QStringLiteral("R1"), QStringLiteral("12500.00"), QStringLiteral("HUF"), QStringLiteral("CRDT"),
          QStringLiteral("Kiss Péter"), QStringLiteral("HU42 1177 3016"), QStringLiteral("tagdíj 00042"),
          QStringLiteral("RF18")}},
        // a batch entry: three transactions, each its own entry with its own reference and amount
        {{QStringLiteral("B1"), QStringLiteral("3000"), QStringLiteral("HUF"), QStringLiteral("CRDT"),
          QStringLiteral("Nagy Anna"), QStringLiteral("HU1"), QStringLiteral("7")},
         {QStringLiteral("B2"), QStringLiteral("4500.50"), QStringLiteral("HUF"), QStringLiteral("CRDT"),
          QStringLiteral("Bodó Béla"), QStringLiteral("HU2"), QStringLiteral("123/2026")},
         {QStringLiteral("B3"), QStringLiteral("1000"), QStringLiteral("HUF"), QStringLiteral("CRDT"),
          QStringLiteral("Árva Éva"), QStringLiteral("HU3"), QString()}},
        // a debit and another currency: listed apart
        {{QStringLiteral("D1"), QStringLiteral("800"), QStringLiteral("HUF"), QStringLiteral("DBIT"),
          QStringLiteral("Posta"), QStringLiteral("HU9"), QStringLiteral("bérlet")}},
        {{QStringLiteral("X1"), QStringLiteral("25"), QStringLiteral("EUR"), QStringLiteral("CRDT"),
          QStringLiteral("Gast"), QStringLiteral("DE1"), QStringLiteral("Beitrag")}},
    };
    // Versions 2 to 8 must all give the same result, and SCOPED_TRACE labels any failure with its
    // version.
    for (int version = 2; version <= 8; ++version) {
        SCOPED_TRACE(version);
        const BankStatement s = ReadCamt053(camt(version, entries));
        EXPECT_EQ(s.id, u"KIV-2026-03");
        ASSERT_EQ(s.credits.size(), 4);
        const BankEntry& e = s.credits[0];
        EXPECT_EQ(e.reference, u"R1");
        EXPECT_EQ(e.booked, QDate(2026, 3, 11));
        // 12500.00 gives 1250000 cents. The IBAN loses its spaces, and the message joins the
        // unstructured and structured parts with a space.
        EXPECT_EQ(e.cents, 1250000);
        EXPECT_EQ(e.currency, u"HUF");
        EXPECT_TRUE(e.credit);
        EXPECT_EQ(e.payerName, u"Kiss Péter");
        EXPECT_EQ(e.payerAccount, u"HU4211773016");
        EXPECT_EQ(e.message, u"tagdíj 00042 RF18");
        QStringList refs;
        QList<qint64> amounts;
        // The batch is split into its three transactions, each with its own reference and amount:
        // 300000, 450050 and 100000 cents. Each takes the batch entry's booking date, the 12th.
        for (const BankEntry& c : s.credits) {
            refs << c.reference;
            amounts << c.cents;
        }
        EXPECT_EQ(refs, (QStringList{QStringLiteral("R1"), QStringLiteral("B1"), QStringLiteral("B2"),
                                     QStringLiteral("B3")}));
        EXPECT_EQ(amounts, (QList<qint64>{1250000, 300000, 450050, 100000}));
        EXPECT_EQ(s.credits[2].payerName, u"Bodó Béla");
        EXPECT_EQ(s.credits[2].booked, QDate(2026, 3, 12));
        // The debit and the euro credit go to skipped, in document order.
        ASSERT_EQ(s.skipped.size(), 2);
        EXPECT_FALSE(s.skipped[0].credit);
        EXPECT_EQ(s.skipped[0].payerName, QString()) << "a debit's payee is no payer";
        EXPECT_EQ(s.skipped[1].currency, u"EUR");
    }
}

TEST(BankStatementTest, BadDocumentsAreRefusedNamingWhere)
{
    // Only ref and amount are given; every other field takes its default.
    const Tx plain{QStringLiteral("R1"), QStringLiteral("100")};
    QByteArray badAmount = camt(5, {{plain}});
    // In a group of one, the only ">100<" is the entry's own amount.
    badAmount.replace(">100<", ">12,5<");
    QByteArray noDate = camt(5, {{plain}});
    noDate.replace("<BookgDt><Dt>2026-03-11</Dt></BookgDt>", "");
    QByteArray cut = camt(5, {{plain}});
    cut.chop(30);
    const struct {
        const char* what;
        QByteArray xml;
        QString message;
    } cases[] = {
        {"malformed", cut, QStringLiteral("hibás XML a(z) 6. sorban")},
        {"not XML at all", "a;b;c", QStringLiteral("hibás XML a(z) 1. sorban")},
        {"camt.052", QByteArray(camt(5, {{plain}})).replace("camt.053", "camt.052"),
         QStringLiteral("Ismeretlen kivonat formátum: urn:iso:std:iso:20022:tech:xsd:camt.052.001.05")},
        {"version 9", QByteArray(camt(5, {{plain}})).replace("001.05", "001.09"),
         QStringLiteral("Ismeretlen kivonat formátum")},
        {"amount", badAmount, QStringLiteral("5. sorában a(z) Amt elem összege nem olvasható: „12,5”")},
        {"date", noDate, QStringLiteral("elem könyvelési dátuma hiányzik")},
    };
    for (const auto& c : cases) {
        const QString message = errorOf([&] { ReadCamt053(c.xml); });
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
    }
}

TEST(BankStatementTest, HungarianAmountsAndDates)
{
    // Spaces, no-break spaces and points group thousands before a decimal comma. A single point
    // with fewer than three decimals is a decimal point, and the sign is kept. Three decimals,
    // repeated commas, bad grouping, a unit and an empty text give nullopt.
    const struct {
        const char* text;
        std::optional<qint64> cents;
    } amounts[] = {
        {"12 500,00", 1250000},      {"12.500,50", 1250050},   {"-12 500", -1250000},
        {"12500", 1250000},          {"12500.5", 1250050},     {"1.250.000", 125000000},
        {"12\u00a0500,00", 1250000}, {"+300", 30000},          {"12,5", 1250},
        {"12 500 Ft", std::nullopt}, {"", std::nullopt},       {"1,2,3", std::nullopt},
        {"12.50.0", std::nullopt},   {"12,345", std::nullopt},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(ReadHungarianAmount(QString::fromUtf8(a.text)), a.cents) << a.text;
    // Year first with dots, spaces or dashes, and dotted day first, are read, and a trailing time
    // is ignored. A failure gives a null QDate.
    const struct {
        const char* text;
        QDate date;
    } dates[] = {
        {"2026.03.15.", QDate(2026, 3, 15)},
        {"2026. 03. 15.", QDate(2026, 3, 15)},
        {"2026-03-15", QDate(2026, 3, 15)},
        {"15.03.2026", QDate(2026, 3, 15)},
        {"2026.03.15 10:22", QDate(2026, 3, 15)},
        {"2026.02.30.", QDate()},
        {"tegnap", QDate()},
    };
    for (const auto& d : dates)
        EXPECT_EQ(ReadStatementDate(QString::fromUtf8(d.text)), d.date) << d.text;
}

TEST(BankStatementTest, DelimitedLayoutsOfTwoBanks)
{
    // semicolons, code page 1250, a header line, signed amounts, quotes around a delimiter
    BankColumnMapping first;
    // Columns are numbered from 1. As this file shows, an unset mapping splits at ";" and skips
    // one header line.
    first.bank = QStringLiteral("Első Bank");
    first.dateColumn = 1;
    first.amountColumn = 2;
    first.nameColumn = 3;
    first.accountColumn = 4;
    first.messageColumn = 5;
    first.referenceColumn = 6;
    const QByteArray cp1250 = ToCp1250(
        QStringLiteral("Dátum;Összeg;Partner;Számla;Közlemény;Azonosító\r\n"
                       "2026.03.15.;12 500,00;Kiss Péter;11773016-11111111;\"tagdíj; 42\";T1\r\n"
                       "\r\n"
                       "2026.03.16.;-800,00;Posta;;bérlet;T2\r\n"));
    // The statement id is the name passed in.
    const BankStatement s = ReadDelimitedStatement(cp1250, first, QStringLiteral("marc.csv"));
    EXPECT_EQ(s.id, u"marc.csv");
    ASSERT_EQ(s.credits.size(), 1);
    EXPECT_EQ(s.credits[0].booked, QDate(2026, 3, 15));
    EXPECT_EQ(s.credits[0].cents, 1250000);
    EXPECT_EQ(s.credits[0].payerName, u"Kiss Péter");
    // The account keeps only its digits, the quoted field keeps its semicolon, and the blank line
    // is skipped. With no currency column, the currency is HUF.
    EXPECT_EQ(s.credits[0].payerAccount, u"1177301611111111");
    EXPECT_EQ(s.credits[0].message, u"tagdíj; 42");
    EXPECT_EQ(s.credits[0].reference, u"T1");
    EXPECT_EQ(s.credits[0].currency, u"HUF");
    ASSERT_EQ(s.skipped.size(), 1);
    // The negative amount is a debit, skipped with 80000 positive cents.
    EXPECT_FALSE(s.skipped[0].credit);
    EXPECT_EQ(s.skipped[0].cents, 80000);

    // commas, UTF-8, no header, a currency column, no reference column: references are made
    // from the content, and the same transfer twice on one day stays two entries
    BankColumnMapping second;
    second.bank = QStringLiteral("Második");
    // This mapping sets no reference column.
    second.delimiter = u',';
    second.headerLines = 0;
    second.dateColumn = 2;
    second.amountColumn = 3;
    second.currencyColumn = 4;
    second.messageColumn = 1;
    const QByteArray utf8 = QStringLiteral("tagdíj 7,2026-03-01,\"3000\",HUF\n"
                                           "tagdíj 7,2026-03-01,\"3000\",HUF\n"
                                           "Beitrag,2026-03-02,25.00,EUR\n")
                                .toUtf8();
    const BankStatement t = ReadDelimitedStatement(utf8, second, QStringLiteral("b.csv"));
    // The two identical lines stay two credits with different made references, each at most 25
    // characters long.
    ASSERT_EQ(t.credits.size(), 2);
    EXPECT_EQ(t.credits[0].message, u"tagdíj 7");
    EXPECT_NE(t.credits[0].reference, t.credits[1].reference);
    EXPECT_LE(t.credits[0].reference.size(), 25);
    EXPECT_EQ(ReadDelimitedStatement(utf8, second, QStringLiteral("b.csv")).credits[1].reference,
              t.credits[1].reference)
        << "made references are the same each time the file is read";
    ASSERT_EQ(t.skipped.size(), 1);
    EXPECT_EQ(t.skipped[0].currency, u"EUR");

    // a line that cannot be read stops everything, naming the line
    const struct {
        QByteArray text;
        QString message;
    } bad[] = {
        {"h\n2026.03.15.;12 500 Ft;A;;x;T\n", QStringLiteral("2. sora nem olvasható: az összeg („12 500 Ft”)")},
        {"h\n2026.03.15.;100;A;;x;T\n15/03;100;A;;x;T\n", QStringLiteral("3. sora nem olvasható: a dátum („15/03”)")},
        {"h\n2026.03.15.,100\n", QStringLiteral("2. sora nem olvasható: 1 tétele van, a(z) 2. oszlop hiányzik")},
    };
    for (const auto& b : bad)
        EXPECT_THAT(errorOf([&] { ReadDelimitedStatement(b.text, first, {}); }).toStdString(),
                    ::testing::HasSubstr(b.message.toStdString()));
}

// OnBothBackends and INSTANTIATE_ON_BOTH_BACKENDS run each test once on each database back end,
// with db supplied by StoreTest.
class BankMappingTest : public OnBothBackends<StoreTest> {};

TEST_P(BankMappingTest, AMappingIsRememberedPerBank)
{
    BankColumnMapping m;
    m.bank = QStringLiteral("Őrségi Takarék");
    m.delimiter = u',';
    m.headerLines = 2;
    m.dateColumn = 1;
    m.amountColumn = 5;
    m.messageColumn = 7;
    StoreColumnMapping(db, m);
    BankColumnMapping other;
    other.bank = QStringLiteral("Alföldi Bank");
    other.dateColumn = 2;
    other.amountColumn = 3;
    StoreColumnMapping(db, other);
    m.amountColumn = 6; // changed: replaces the one of the same name
    // Storing a mapping whose bank name is already stored replaces it, so only two mappings
    // remain.
    StoreColumnMapping(db, m);
    const QList<BankColumnMapping> stored = StoredColumnMappings(db);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].bank, u"Alföldi Bank");
    EXPECT_EQ(stored[1].bank, u"Őrségi Takarék");
    EXPECT_EQ(stored[1].delimiter, u',');
    EXPECT_EQ(stored[1].headerLines, 2);
    EXPECT_EQ(stored[1].amountColumn, 6);
    EXPECT_EQ(stored[1].messageColumn, 7);
    // An unset column reads back as 0.
    EXPECT_EQ(stored[1].nameColumn, 0);
    // A default-constructed mapping is refused with an error.
    EXPECT_FALSE(errorOf([&] { StoreColumnMapping(db, BankColumnMapping{}); }).isEmpty());
}

INSTANTIATE_ON_BOTH_BACKENDS(BankMappingTest);

} // namespace zv::test
