// SPDX-License-Identifier: GPL-3.0-or-later
// The filter syntax, on query results (evaluated in memory).
#include "base/error.h"
#include "store/filter.h"
#include "store/query.h"
#include "support/datatest.h"

using namespace zv;
using zv::test::StoreTest;

class FilterTest : public zv::test::OnBothBackends<StoreTest> {};

TEST(FilterSyntax, MalformedFiltersAreRefusedWithThePlace)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"ugyfel=", "Egész szám vagy aposztrófok közötti szöveg kell ide (a(z) 8. karakternél)"},
        {"ugyfel 17", "Egyenlőségjel kell ide"},
        {"(szakosztaly=3", "Hiányzik a bezáró zárójel"},
        {"szakosztaly=3)", "Fölösleges bezáró zárójel"},
        {"aktiv='I", "A szöveg nincs lezárva"},
        {"ugyfel=17 tipus=2", "„and” vagy „or” kell ide"},
        {"ugyfel=17 and", "Mezőnév kell ide"},
        {"=17", "Mezőnév kell ide"},
        {"ugyfel=1.5", "Csak egész szám állhat itt"},
        {"ugyfel>17", "Nem várt jel: >"},
        {"ugyfel=17; DROP TABLE ugyfel", "Nem várt jel: ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            FilterExpression::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QString("Hibás szűrőfeltétel: „%1”").arg(c.text)));
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    EXPECT_TRUE(FilterExpression::parse("  ").isEmpty());
    // "not" binds tightest, then "and", then "or".
    const FilterExpression e = FilterExpression::parse("(A=1) AND NOT b='x' Or c=-2");
    ASSERT_EQ(e.root()->kind, FilterNode::Kind::Or);
    const FilterNode& both = *e.root()->operands[0];
    ASSERT_EQ(both.kind, FilterNode::Kind::And);
    EXPECT_EQ(both.operands[0]->field, "A");
    EXPECT_EQ(both.operands[1]->kind, FilterNode::Kind::Not);
    EXPECT_EQ(both.operands[1]->operands[0]->literal, QVariant("x"));
    EXPECT_EQ(e.root()->operands[1]->literal, QVariant(qint64(-2)));
}

// Hostile nesting is refused with a message, not by running out of stack; what a person writes
// (a deep but sane filter, a long list of conditions) still parses and runs in SQL.
TEST(FilterSyntax, NestingAndLengthHaveALimit)
{
    const auto refusal = [](const QString& text) { return test::errorOf([&] { FilterExpression::parse(text); }); };
    EXPECT_TRUE(refusal(QString("(").repeated(100000) + "a=1" + QString(")").repeated(100000))
                    .contains("Túl mélyen egymásba ágyazott feltétel"));
    EXPECT_TRUE(refusal(QString("not ").repeated(100000) + "a=1").contains("Túl mélyen egymásba ágyazott feltétel"));
    const QString refused = refusal(QStringList(QList<QString>(100000, "a=1")).join(" and "));
    EXPECT_TRUE(refused.contains("Túl hosszú feltétel")) << refused.left(300).toStdString();
    EXPECT_LT(refused.size(), 400) << "the message does not repeat the whole text";

    EXPECT_FALSE(FilterExpression::parse(QString("(not ").repeated(50) + "a=1" + QString(")").repeated(50)).isEmpty());
    EXPECT_FALSE(FilterExpression::parse(QStringList(QList<QString>(200, "a=1")).join(" or ")).isEmpty());
}

TEST_P(FilterTest, FiltersSelectAmongQueryRows)
{
    sql("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, fizetve, bizonylat) VALUES "
        "(17, 1, '202401', 'N', NULL), (17, 2, '202402', 'I', 'O''Neil'), (18, 1, '202401', 'N', NULL), "
        "(17, 1, '202403', NULL, NULL)");
    Query q(db);
    q.setSql("SELECT * FROM dijfizet ORDER BY dijfizet");
    q.setFilter("Ugyfel=17");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    q.setFiltered(true);

    struct Case {
        const char* filter;
        QList<int> keys;
    };
    const std::vector<Case> cases = {
        {"ugyfel=17", {1, 2, 4}},
        {"(ugyfel=17) and (fizetve='N')", {1}},
        {"(UGYFEL=17) AND NOT (fizetve='N')", {2, 4}},
        {"ugyfel=18 or fiztip=2", {2, 3}},
        {"not ugyfel=17 or esedekes='202401'", {1, 3}},
        {"bizonylat='O''Neil'", {2}},
        {"fizetve=''", {4}},
        {"ugyfel=-1", {}},
        {"", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        q.setFilter(c.filter);
        QList<int> keys;
        for (q.first(); !q.eof(); q.next())
            keys << q.fieldByName("dijfizet").asInteger();
        EXPECT_EQ(keys, c.keys);
    }
    try {
        q.setFilter("nincs=1");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "A szűrőfeltételben ismeretlen mező szerepel: nincs");
    }
}

INSTANTIATE_ON_BOTH_BACKENDS(FilterTest);
