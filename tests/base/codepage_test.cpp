// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/codepage.h"

#include <gtest/gtest.h>

#include <array>

using namespace zv;

// Every byte from 0 to 255 is decoded and encoded again, so each byte must decode to a character
// that encodes back to the same byte.
TEST(CodePage, EveryByteReadsAndWritesBackUnchanged)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

TEST(CodePage, KnownLettersAndUnmappableCharacters)
{
    // Each character that cannot be written becomes one '?', including the character outside the
    // basic plane, although it takes two code units in QString.
    EXPECT_EQ(FromCp1250("\xC1rv\xEDzt\xFBr\xF5 \x8A\x80"), QStringLiteral("Árvíztűrő Š€"));
    EXPECT_EQ(ToCp1250(QStringLiteral("őŐűŰ Č")), QByteArray("\xF5\xD5\xFB\xDB \xC8"));
    // a Cyrillic letter, a Latin-1 letter outside 1250 and a character outside the basic plane
    EXPECT_EQ(ToCp1250(QStringLiteral("Жà😀x")), QByteArray("???x"));
}

TEST(CodePage, ToCodePage852RecodesHungarianLettersAndBlanksControls)
{
    const QString letters = QStringLiteral("ÁÉÍÓŐÖÚŰÜáéíóőöúüű");
    const QByteArray expected("\xB5\x90\xD6\xE0\x8A\x99\xE9\xEB\x9A\xA0\x82\xA1\xA2\x8B\x94\xA3\x81\xFB");
    EXPECT_EQ(ToCodePage852(letters), expected);
    // Tab, CR and LF each become one space, so "a\tb\r\nc" gives "a b  c".
    EXPECT_EQ(ToCodePage852(QStringLiteral("a\tb\r\nc Ž")), QByteArray("a b  c \x8E"));
}

TEST(CodePage, OldTablesReadInTheirOwnCodePage)
{
    const QString letters = QStringLiteral("ÁÉÍÓŐÖÚŰÜáéíóőöúüű");
    EXPECT_EQ(FromCodePage852(ToCodePage852(letters)), letters);
    EXPECT_EQ(FromCodePage(852, "\x8A\x8B\xEB\xFB \xAC\xD2"), QStringLiteral("ŐőŰű ČĎ"));
    EXPECT_EQ(FromCodePage(1250, "\xD5\xF5"), QStringLiteral("Őő"));
    // Code page 0 falls back to 1250, so the same bytes give the same letters as the 1250 call
    // before it.
    EXPECT_EQ(FromCodePage(0, "\xD5\xF5"), QStringLiteral("Őő")) << "no code page: the program's own";
    EXPECT_EQ(FromCodePage(1251, "\xC0\xE1"), QStringLiteral("Аб"));
    EXPECT_EQ(FromCodePage(866, "\x80\xA1"), QStringLiteral("Аб"));
    // a number no system knows keeps every byte
    EXPECT_FALSE(IsKnownCodePage(4711));
    // For an unknown code page each byte becomes the character with the same code.
    EXPECT_EQ(FromCodePage(4711, "a\xE9"), QStringLiteral("aé"));
}

TEST(CodePage, EveryCharacterIsWrittenAsItsOwnByteOrAQuestionMark)
{
    // each of the 256 bytes is written for exactly one character, which reads back from it
    std::array<int, 256> writtenFor{};
    // Runs through every code unit below 0xFFFF except surrogate halves; characters written as '?'
    // are skipped, except '?' itself, so the check at the end shows that all 256 bytes are reached
    // and no byte is written for two characters.
    for (char16_t u = 0; u < 0xFFFF; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QString text(QChar{u});
        const QByteArray bytes = ToCp1250(text);
        ASSERT_EQ(bytes.size(), 1) << int(u);
        if (bytes[0] == '?' && u != u'?')
            continue;
        EXPECT_EQ(FromCp1250(bytes), text) << int(u);
        ++writtenFor[uchar(bytes[0])];
    }
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(writtenFor[size_t(b)], 1) << b;
}

TEST(CodePage, TextsAreAddedBehindWhatABufferHolds)
{
    QByteArray out("ab");
    // Appends after the existing "ab": the character outside the basic plane gives one '?', a lone
    // surrogate half gives '?' and an empty text adds nothing.
    AppendCp1250(out, u"ő😀x");
    AppendCp1250(out, QStringView(u"\xD800y")); // a lone half of a pair
    AppendCp1250(out, u"");
    EXPECT_EQ(out, QByteArray("ab\xF5?x?y"));
}
