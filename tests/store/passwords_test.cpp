// SPDX-License-Identifier: GPL-3.0-or-later
// Password hashes: what matches and what never does.
#include "store/passwords.h"
#include "base/error.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace zv;

TEST(Passwords, StoredAsHashOfTheFirstTenCharacters)
{
    const QString stored = HashPassword(QStringLiteral("Kőszív12345xy"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2")));
    EXPECT_LE(stored.size(), kPasswordHashLength);
    EXPECT_FALSE(stored.contains(QStringLiteral("Kőszív")));
    EXPECT_NE(stored, HashPassword(QStringLiteral("Kőszív12345xy"))) << "each hash has its own salt";

    struct Case {
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{"Kőszív1234", true}, Case{"Kőszív12345xy", false}, Case{"kőszív1234", false},
                          Case{"Kőszív123", false}, Case{"Kőszív1234 ", false}, Case{"", false}})
        EXPECT_EQ(PasswordMatches(stored, QString::fromUtf8(c.typed)), c.matches) << c.typed;
}

TEST(Passwords, EmptyOrClearTextStoredValueNeverMatches)
{
    EXPECT_FALSE(PasswordMatches(QString(), QString()));
    EXPECT_FALSE(PasswordMatches(QString(), QStringLiteral("x")));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("admin"), QStringLiteral("admin")));
}

// An empty password is never made, and never matches: also not a hash of the empty text that
// an earlier version let through.
TEST(Passwords, AnEmptyPasswordIsNeitherStoredNorMatched)
{
    EXPECT_THROW(HashPassword(QString()), Error);
    ASSERT_GE(sodium_init(), 0);
    char emptyHash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(
        crypto_pwhash_str(emptyHash, "", 0, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    EXPECT_FALSE(PasswordMatches(QString::fromLatin1(emptyHash), QString()));
}
