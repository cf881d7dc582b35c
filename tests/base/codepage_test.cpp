#include "base/codepage.h"

#include <gtest/gtest.h>

using namespace zv;

TEST(CodePage, EveryByteReadsAndWritesBackUnchanged)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

TEST(CodePage, KnownLettersAndUnmappableCharacters)
{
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
    EXPECT_EQ(ToCodePage852(QStringLiteral("a\tb\r\nc Ž")), QByteArray("a b  c \x8E"));
}

TEST(CodePage, OldTablesReadInTheirOwnCodePage)
{
    const QString letters = QStringLiteral("ÁÉÍÓŐÖÚŰÜáéíóőöúüű");
    EXPECT_EQ(FromCodePage852(ToCodePage852(letters)), letters);
    EXPECT_EQ(FromCodePage(852, "\x8A\x8B\xEB\xFB \xAC\xD2"), QStringLiteral("ŐőŰű ČĎ"));
    EXPECT_EQ(FromCodePage(1250, "\xD5\xF5"), QStringLiteral("Őő"));
    EXPECT_EQ(FromCodePage(0, "\xD5\xF5"), QStringLiteral("Őő")) << "no code page: the program's own";
    EXPECT_EQ(FromCodePage(1251, "\xC0\xE1"), QStringLiteral("Аб"));
    EXPECT_EQ(FromCodePage(866, "\x80\xA1"), QStringLiteral("Аб"));
    // a number no system knows keeps every byte
    EXPECT_FALSE(IsKnownCodePage(4711));
    EXPECT_EQ(FromCodePage(4711, "a\xE9"), QStringLiteral("aé"));
}
