// SPDX-License-Identifier: GPL-3.0-or-later
// The two-generation text cache: every text gets its own value back, a text used lately is
// not worked out again, and one not used for two generations is.
#include "report/textcache.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace zv {

namespace {

QString textNo(int i)
{
    return QStringLiteral("Tag %1").arg(i);
}

} // namespace

TEST(TextCacheTest, ManyTextsEachGetTheirOwnValueAndAreMadeOnce)
{
    TextCache<QByteArray> cache(5000);
    int made = 0;
    const auto valueOf = [&](int i) {
        return cache.get(textNo(i), [&] {
            ++made;
            return textNo(i).toUtf8();
        });
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ(valueOf(i), textNo(i).toUtf8()) << i;
    }
    EXPECT_EQ(made, 4000);
    // Texts that differ only where a short hash might not: the empty one, and a prefix.
    EXPECT_EQ(cache.get(QString(), [] { return QByteArray("empty"); }), "empty");
    EXPECT_EQ(cache.get(QStringLiteral("Tag 1"), [] { return QByteArray("other"); }), "Tag 1");
    EXPECT_EQ(cache.get(QStringLiteral("Tag 1 "), [] { return QByteArray("new"); }), "new");
}

TEST(TextCacheTest, ATextOfTheOlderGenerationIsKeptAndOneLeftForTwoIsMadeAgain)
{
    TextCache<QByteArray> cache(3);
    QStringList madeFor;
    const auto get = [&](const QString& text) {
        return cache.get(text, [&] {
            madeFor << text;
            return text.toUtf8() + "!";
        });
    };
    for (const char* text : {"a", "b", "c"})
        get(QString::fromLatin1(text));
    EXPECT_EQ(get(QStringLiteral("d")), "d!"); // a new generation begins; a, b, c are older
    EXPECT_EQ(get(QStringLiteral("a")), "a!"); // brought back from the older one, not made
    EXPECT_EQ(madeFor, QStringList({"a", "b", "c", "d"}));

    get(QStringLiteral("e"));                  // recent: d, a, e
    get(QStringLiteral("f"));                  // recent full: it becomes the older one; recent: f
    EXPECT_EQ(get(QStringLiteral("b")), "b!"); // gone with the generation before
    EXPECT_EQ(get(QStringLiteral("a")), "a!"); // in the older generation still
    EXPECT_EQ(madeFor, QStringList({"a", "b", "c", "d", "e", "f", "b"}));
}

} // namespace zv
