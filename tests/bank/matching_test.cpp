// SPDX-License-Identifier: GPL-3.0-or-later
// Proposals for statement entries, as a table of cases, and the numbers read from a message.
#include "banktest.h"

#include "bank/matching.h"

namespace zv::test {

// Uses the BankTest data unchanged.
class MatchingTest : public BankTest {};

TEST_P(MatchingTest, ProposalsForTheCases)
{
    PaymentMatcher matcher(db);
    // One row per case; a member of 0 means no member is proposed.
    const struct {
        const char* what;
        BankEntry entry;
        int member;
        QList<int> items;
        QStringList reasons;
        Certainty certainty;
    } cases[] = {
        {"number in the text, one item",
         entry("1", 3000, "KISS P", "tagdíj 42"),
         kiss,
         {kiss1},
         {kReasonNumber, kReasonAmount},
         Certainty::Certain},
        {"leading zeros, the amount of the two oldest items",
         entry("2", 6000, "", "00042 tagdij"),
         kiss,
         {kiss1, kiss2},
         {kReasonNumber, kReasonAmount},
         Certainty::Certain},
        {"one item of exactly the amount before the oldest ones",
         entry("3", 5000, "", "42"),
         kiss,
         {kiss3},
         {kReasonNumber, kReasonAmount},
         Certainty::Certain},
        {"number and year",
         entry("4", 2000, "", "123/2024"),
         szabo1,
         {szabo1Item},
         {kReasonNumber, kReasonAmount},
         Certainty::Certain},
        {"over-payment: shown, not forced onto items",
         entry("5", 20000, "", "tagdíj 42"),
         kiss,
         {},
         {kReasonNumber},
         Certainty::Uncertain},
        {"under-payment", entry("6", 1000, "", "42"), kiss, {}, {kReasonNumber}, Certainty::Uncertain},
        {"payer account confirmed earlier",
         entry("7", 6000, "T. G.", "március", "HU77"),
         toth,
         {toth1},
         {kReasonAccount, kReasonAmount},
         Certainty::Certain},
        {"name only, folded",
         entry("8", 4000, "NAGY ANNA", "befizetés"),
         nagy,
         {nagy1},
         {kReasonName, kReasonAmount},
         Certainty::Likely},
        {"two members of one name: the amount tells",
         entry("9", 2500, "szabo eva", ""),
         szabo2,
         {szabo2Item},
         {kReasonName, kReasonAmount},
         Certainty::Uncertain},
        {"two members of one name, the amount fits neither",
         entry("10", 9999, "Szabó Éva", ""),
         0,
         {},
         {kReasonName},
         Certainty::None},
        {"no match", entry("11", 3000, "Ismeretlen Ember", "2024.03.15. köszönöm"), 0, {}, {}, Certainty::None},
    };
    // Each case is proposed on its own against the same data, and c.what names the failing case in
    // the output.
    for (const auto& c : cases) {
        const Proposal p = matcher.propose(c.entry);
        EXPECT_EQ(p.member, c.member) << c.what;
        EXPECT_EQ(p.items, c.items) << c.what;
        EXPECT_EQ(p.reasons, c.reasons) << c.what;
        // CertaintyText is printed too, so a wrong certainty shows up as readable text.
        EXPECT_EQ(p.certainty, c.certainty) << c.what << ": " << CertaintyText(p.certainty).toStdString();
    }
    // When the name fits two members and the amount fits neither, member stays 0 but candidates
    // still lists both members.
    EXPECT_EQ(matcher.propose(entry("12", 9999, "Szabó Éva", "")).candidates.size(), 2);
}

INSTANTIATE_ON_BOTH_BACKENDS(MatchingTest);

// Leading zeros are dropped. A year after a slash, the parts of a date, a very long run of digits
// and 0 itself are not taken; "2026-03" is skipped, while 5 and 6 are kept.
TEST(MemberNumbersTest, NumbersOfAMessage)
{
    const struct {
        const char* message;
        QList<qint64> numbers;
    } cases[] = {
        {"tagdíj 123", {123}},
        {"000042", {42}},
        {"123/2026", {123}},
        {"123 / 2026", {123}},
        {"befizetés 2026.03.15. 77", {77}},
        {"2026-03 havi 5 és 6", {5, 6}},
        {"szla 11773016111111112222", {}},
        {"0", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberNumbersInText(QString::fromUtf8(c.message)), c.numbers) << c.message;
}

// A single item of exactly the amount wins, the first one found, so 300 gives item 1 and not item
// 3. Otherwise the oldest items in order must add up to it: 800 = 300 + 500, and 1100 takes all
// three. 600 would need items 1 and 3 while skipping 2, so it gives nothing.
TEST(ItemsPaidByTest, ExactItemElseTheOldestThatAddUp)
{
    const QList<OpenItem> open = {{1, "202401", 300}, {2, "202402", 500}, {3, "202403", 300}};
    EXPECT_EQ(ItemsPaidBy(open, 500), (QList<int>{2}));
    EXPECT_EQ(ItemsPaidBy(open, 300), (QList<int>{1}));
    EXPECT_EQ(ItemsPaidBy(open, 800), (QList<int>{1, 2}));
    EXPECT_EQ(ItemsPaidBy(open, 1100), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ItemsPaidBy(open, 600), QList<int>()) << "not the oldest ones";
    EXPECT_EQ(ItemsPaidBy(open, 2000), QList<int>());
    EXPECT_EQ(ItemsPaidBy({}, 300), QList<int>());
}

} // namespace zv::test
