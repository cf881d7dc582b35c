// SPDX-License-Identifier: GPL-3.0-or-later
// Accepting a statement: items paid the payments window's way, the entry and the payer's account
// kept, all in one transaction; an entry is never paid twice.
#include "banktest.h"

#include "bank/matching.h"
#include "bank/statementpayments.h"

namespace zv::test {

// The fixture adds two counters over BankTest's database, so each check can compare the stored
// entries and paid items before and after a call; INSTANTIATE_ON_BOTH_BACKENDS runs every test on
// each backend.
class StatementPaymentsTest : public BankTest {
protected:
    // Counts every row of bankitetel, whichever statement stored it, so a refused call must leave
    // this number unchanged.
    int storedEntries() { return count(QStringLiteral("SELECT count(*) FROM bankitetel")); }
    // Only items flagged 'I' count; open items carry 'N', as the checks on kiss3 and nagy1 show.
    int paidItems() { return count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE fizetve = 'I'")); }
};

TEST_P(StatementPaymentsTest, AcceptedEntriesPayTheirItems)
{
    // The reference is longer than the receipt field: 9 characters of "2024-REF-" plus 22 digits
    // make 31, and the items keep only the first 25.
    const BankEntry first = entry(QStringLiteral("2024-REF-0000000000000000000001"), 6000, QStringLiteral("Kiss Péter"),
                                  QStringLiteral("42"), QStringLiteral("HU11"));
    // Accepted with an empty item list: it pays nothing but is still stored with its amount, so
    // two entries are stored.
    const BankEntry second = entry(QStringLiteral("R2"), 20000, QStringLiteral("Kiss Péter"), QStringLiteral("42"));
    // Each AcceptedEntry is given as {entry, member, items}; both entries go to the same member
    // under statement KIV1.
    EXPECT_EQ(AcceptStatementPayments(db, QStringLiteral("KIV1"), {{first, kiss, {kiss1, kiss2}}, {second, kiss, {}}}),
              2);

    for (int item : {kiss1, kiss2}) {
        EXPECT_EQ(itemField(item, QStringLiteral("fizetve")).toString(), u"I");
        // The payment date is taken from the entry's booking date, not from the day the statement
        // is accepted.
        EXPECT_EQ(itemField(item, QStringLiteral("dat_fizetve")).toDate(), QDate(2024, 3, 20)) << "the booking date";
        EXPECT_EQ(itemField(item, QStringLiteral("bizonylat")).toString(), u"2024-REF-0000000000000000")
            << "the reference, cut to the receipt's size";
    }
    EXPECT_EQ(itemField(kiss3, QStringLiteral("fizetve")).toString(), u"N");
    EXPECT_EQ(storedEntries(), 2);
    // bankitetel_dij links an entry's reference to each item it paid, one row per item, so two
    // rows for the first entry.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bankitetel_dij WHERE hivatkozas = :r"),
                    {{QStringLiteral("r"), first.reference}}),
              2);
    EXPECT_EQ(value(QStringLiteral("SELECT osszeg FROM bankitetel WHERE hivatkozas = 'R2'")).toDouble(), 20000.0);
    // Only the first entry names a payer account; it is stored once, against the member the entry
    // was accepted for.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bankszamla WHERE szamlaszam = 'HU11' AND ugyfel = :u"),
                    {{QStringLiteral("u"), kiss}}),
              1);

    // the remembered account finds the member next time; the same file again proposes nothing new
    PaymentMatcher matcher(db);
    EXPECT_TRUE(matcher.alreadyStored(first.reference));
    EXPECT_TRUE(matcher.alreadyStored(QStringLiteral("R2")));
    // The name "K. P." and the missing member number do not match, so only the stored account and
    // the amount lead to kiss, which the reasons list in that order.
    const Proposal p = matcher.propose(
        entry(QStringLiteral("R3"), 5000, QStringLiteral("K. P."), QString(), QStringLiteral("HU11")));
    EXPECT_EQ(p.member, kiss);
    EXPECT_EQ(p.reasons, (QStringList{kReasonAccount, kReasonAmount}));
}

// Each refused batch must leave entries, paid items and accounts exactly as the earlier accepted
// statement left them.
TEST_P(StatementPaymentsTest, NothingIsPaidTwiceAndARefusalStoresNothing)
{
    const BankEntry paid = entry(QStringLiteral("R1"), 3000, QString(), QStringLiteral("42"));
    // R1 stores its reference and pays kiss1, so both the reference and the item are already taken
    // for the cases below.
    AcceptStatementPayments(db, QStringLiteral("KIV1"), {{paid, kiss, {kiss1}}});
    const int entriesBefore = storedEntries();
    const int itemsBefore = paidItems();

    // fresh would be accepted on its own and brings a new account; placed first in most cases, it
    // shows that work done before the refusal is undone too.
    const BankEntry fresh = entry(QStringLiteral("R9"), 4000, QString(), QStringLiteral("7"), QStringLiteral("HU5"));
    const struct {
        const char* what;
        QList<AcceptedEntry> accepted;
        QString message;
    } cases[] = {
        {"the same reference again",
         {{fresh, nagy, {nagy1}}, {paid, kiss, {kiss2}}},
         QStringLiteral("már korábban betöltötték")},
        {"an item paid before",
         {{fresh, nagy, {nagy1}}, {entry(QStringLiteral("R8"), 3000, {}, {}), kiss, {kiss1}}},
         QStringLiteral("díjtétel időközben kifizetett lett")},
        {"another member's item", {{fresh, kiss, {nagy1}}}, QStringLiteral("nem a tagé")},
        {"no member", {{fresh, 0, {}}}, QStringLiteral("nincs tag kiválasztva")},
    };
    // Each case runs against the same starting state, because a refusal must roll back everything
    // it did.
    for (const auto& c : cases) {
        // errorOf runs the call and yields the message of the error it raises, so the call must
        // fail for the message check to pass.
        const QString message = errorOf([&] { AcceptStatementPayments(db, QStringLiteral("KIV2"), c.accepted); });
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
        EXPECT_EQ(storedEntries(), entriesBefore) << c.what;
        EXPECT_EQ(paidItems(), itemsBefore) << c.what << ": the statement's earlier entries are undone";
        // HU5 comes only from fresh, so any row for it means the refused batch kept part of its
        // work.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bankszamla WHERE szamlaszam = 'HU5'")), 0) << c.what;
    }
}

INSTANTIATE_ON_BOTH_BACKENDS(StatementPaymentsTest);

} // namespace zv::test
