// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/error.h"
#include "base/screenutil.h"
#include "base/textutil.h"
#include "base/values.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zv;

TEST(TextUtil, FoldForSearch)
{
    // Lower and upper case accented vowels alike fold to plain capitals.
    EXPECT_EQ(FoldForSearch(QStringLiteral("áéíóöőúüű")), QStringLiteral("AEIOOOUUU"));
    EXPECT_EQ(FoldForSearch(QStringLiteral("ÁÉÍÓÖŐÚÜŰ")), QStringLiteral("AEIOOOUUU"));
    // The apostrophe and each quote become one space apiece, so the length is kept, and Č becomes
    // "#".
    EXPECT_EQ(FoldForSearch(QStringLiteral("O'Brien \"Kis\" Čaba")), QStringLiteral("O BRIEN  KIS  #ABA"));
    // one letter stays one letter: a letter without a capital of its own becomes "#"
    EXPECT_EQ(FoldForSearch(QStringLiteral("ä ß € 1-2")), QStringLiteral("# # € 1-2"));
    // ß becomes a single "#", not "SS", so the result has as many characters as the input.
    EXPECT_EQ(FoldForSearch(QStringLiteral("straße")), QStringLiteral("STRA#E"));
}

TEST(TextUtil, SafeFileName)
{
    // The name is lowercased, a space becomes "-", and an accented letter becomes "_".
    EXPECT_EQ(SafeFileName(QStringLiteral("Tagsági lista")), QStringLiteral("tags_gi-lista"));
    // Each of the 13 punctuation characters between A and Z becomes "-".
    EXPECT_EQ(SafeFileName(QStringLiteral("A!\"#%&'*+/:?@\\Z")), QStringLiteral("a-------------z"));
    // "É" becomes "_", the underscore, parentheses and "€" stay, and the extension is lowercased
    // too.
    EXPECT_EQ(SafeFileName(QStringLiteral("Év_2024 (€).HTM")), QStringLiteral("_v_2024-(€).htm"));
}

TEST(TextUtil, TextToIntLoose)
{
    // Grouping spaces and a trailing unit are ignored, and the minus sign is dropped. A comma or a
    // point gives 0, as do no digits at all and a number too large for int.
    const std::pair<const char*, int> cases[] = {
        {"", 0},      {"2024", 2024}, {"12,5", 0}, {"12 500 Ft", 12500}, {"12.500", 0},
        {"  07 ", 7}, {"-5", 5},      {"Ft", 0},   {"99999999999", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TextToIntLoose(QString::fromUtf8(text)), expected) << text;
    // Only digits, commas and points are kept; letters and spaces are dropped.
    EXPECT_EQ(KeepNumberChars(QStringLiteral("a1,b2.c3 ")), QStringLiteral("1,2.3"));
}

TEST(TextUtil, TextToDateLoose)
{
    // Failures give ZeroDate. The forms accepted are year first with ".", "-" or "/" as
    // separators, surrounding whitespace, and spaces after the dots. The year must have exactly
    // four digits, and the month and day one or two. A trailing separator is allowed only as a
    // single "."; mixed separators and dates not on the calendar are refused.
    const std::pair<const char*, QDate> cases[] = {
        {"2024.03.15.", QDate(2024, 3, 15)},
        {" 2024.3.5 ", QDate(2024, 3, 5)},
        {"2024-03-15", QDate(2024, 3, 15)},
        {"2024/12/31", QDate(2024, 12, 31)},
        {"", ZeroDate()},
        {"2024.02.30.", ZeroDate()},
        {"15.03.2024", ZeroDate()},
        {"tegnap", ZeroDate()},
        // the year-first forms an import reads by the hundred thousand, at their edges
        {"2024.3.5.", QDate(2024, 3, 5)},
        {"2024-3-5", QDate(2024, 3, 5)},
        {"2024/03/5", QDate(2024, 3, 5)},
        {"\t2024. 12. 31.\n", QDate(2024, 12, 31)},
        {"2024.02.29.", QDate(2024, 2, 29)},
        {"2023.02.29.", ZeroDate()},
        {"2024.13.01.", ZeroDate()},
        {"2024.00.10.", ZeroDate()},
        {"2024.01.00", ZeroDate()},
        {"2024-03-15-", ZeroDate()},
        {"2024/3/5/", ZeroDate()},
        {"2024/3/5.", ZeroDate()},
        {"2024.3.5..", ZeroDate()},
        {"02024.3.5", ZeroDate()},
        {"2024.003.5", ZeroDate()},
        {"2024.3.005", ZeroDate()},
        {"2024.3/5", ZeroDate()},
        {"2024.3.", ZeroDate()},
        {"2024..5", ZeroDate()},
        {"224.3.5", ZeroDate()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TextToDateLoose(QString::fromUtf8(text)), expected) << text;
    // ZeroDate is 1899-12-30.
    EXPECT_EQ(ZeroDate(), QDate(1899, 12, 30));
}

// The system's short date format comes first: "yyyy. MM. dd." in Hungarian, month first in
// American English, two-digit years as 1930 to 2029.
TEST(TextUtil, TextToDateLooseReadsTheSystemShortFormat)
{
    // setDefault changes the locale for the whole process, so the default is saved here and
    // restored after the loop.
    const QLocale saved;
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* text;
        QDate expected;
    } cases[] = {
        {QLocale::Hungarian, QLocale::Hungary, "2024. 03. 15.", QDate(2024, 3, 15)},
        {QLocale::Hungarian, QLocale::Hungary, "2024. 3. 5.", QDate(2024, 3, 5)},
        {QLocale::English, QLocale::UnitedStates, "3/15/24", QDate(2024, 3, 15)},
        {QLocale::English, QLocale::UnitedStates, "3/15/31", QDate(1931, 3, 15)},
        {QLocale::English, QLocale::UnitedStates, "2024.03.15.", QDate(2024, 3, 15)},
        {QLocale::German, QLocale::Germany, "15.03.24", QDate(2024, 3, 15)},
        {QLocale::German, QLocale::Germany, "15.13.24", QDate(1899, 12, 30)},
        {QLocale::German, QLocale::Germany, "2024.03.15.", QDate(2024, 3, 15)},
        {QLocale::English, QLocale::UnitedStates, "2024/3/5", QDate(2024, 3, 5)},
        {QLocale::English, QLocale::UnitedStates, "2024/3/32", QDate(1899, 12, 30)},
        {QLocale::Swedish, QLocale::Sweden, "2024-3-5", QDate(2024, 3, 5)},
        {QLocale::Chinese, QLocale::China, "2024/3/5", QDate(2024, 3, 5)},
    };
    for (const auto& c : cases) {
        // Each case runs under its own default locale. Year-first dotted forms are still read in
        // every locale, and an impossible day or month gives the zero date.
        QLocale::setDefault(QLocale(c.language, c.territory));
        EXPECT_EQ(TextToDateLoose(QString::fromLatin1(c.text)), c.expected)
            << c.text << " in " << QLocale().name().toStdString();
    }
    QLocale::setDefault(saved);
    // DateToText writes a zero-padded year-first date with a trailing dot.
    EXPECT_EQ(DateToText(QDate(2024, 3, 5)), QStringLiteral("2024.03.05."));
}

TEST(TextUtil, ExtractField)
{
    // Fields are numbered from 1. The trailing ";" makes field 3 empty, and a number past the end
    // also gives an empty string.
    const QString entry = QStringLiteral("1. Teszt adatbázis;/home/klub/Data;");
    EXPECT_EQ(ExtractField(QStringLiteral(";"), entry, 1), QStringLiteral("1. Teszt adatbázis"));
    EXPECT_EQ(ExtractField(QStringLiteral(";"), entry, 2), QStringLiteral("/home/klub/Data"));
    EXPECT_EQ(ExtractField(QStringLiteral(";"), entry, 3), QString());
    EXPECT_EQ(ExtractField(QStringLiteral(";"), entry, 9), QString());
    // Any character of the set splits, and adjacent delimiters give an empty field, so "a,,b;c"
    // has the fields a, "", b and c.
    EXPECT_EQ(ExtractField(QStringLiteral(",;"), QStringLiteral("a,,b;c"), 2), QString());
    EXPECT_EQ(ExtractField(QStringLiteral(",;"), QStringLiteral("a,,b;c"), 4), QStringLiteral("c"));
    // A text without a delimiter is its own field 1.
    EXPECT_EQ(ExtractField(QStringLiteral(";"), QStringLiteral("egy"), 1), QStringLiteral("egy"));
}

TEST(TextUtil, LinesAndCharacters)
{
    // CRLF, CR and LF each count as one break. A trailing break adds no empty field, but a blank
    // line inside the text is kept.
    EXPECT_EQ(JoinLines(QStringLiteral("a\r\nb\rc\nd\r\n"), u'|'), QStringLiteral("a|b|c|d"));
    EXPECT_EQ(JoinLines(QStringLiteral("a\n\nb"), u'|'), QStringLiteral("a||b"));
    // Every "&" goes, doubled ones included, so "&&" leaves the two spaces around it.
    EXPECT_EQ(RemoveAll(u'&', QStringLiteral("&Fájl && &Mentés")), QStringLiteral("Fájl  Mentés"));
    EXPECT_EQ(CountChar(u';', QStringLiteral("a;b;;c")), 3);
}

TEST(Values, NullReadsAsDefault)
{
    // An invalid QVariant and one holding nullptr both count as null. ValueAsTextReplacing then
    // gives an empty string, since it takes no default.
    for (const QVariant& null : {QVariant(), QVariant::fromValue(nullptr)}) {
        EXPECT_EQ(ValueAsText(null, QStringLiteral("x")), QStringLiteral("x"));
        EXPECT_EQ(ValueAsInt(null, 7), 7);
        EXPECT_EQ(ValueAsFloat(null, 1.5), 1.5);
        EXPECT_EQ(ValueAsTextReplacing(null, u';', u','), QString());
    }
}

TEST(Values, ValuesConvert)
{
    // Floats are written with a decimal comma, dates as yyyy.MM.dd., and date-times with hh:mm:ss
    // added.
    EXPECT_EQ(ValueAsText(QVariant(12.5)), QStringLiteral("12,5"));
    EXPECT_EQ(ValueAsText(QVariant(17)), QStringLiteral("17"));
    EXPECT_EQ(ValueAsText(QVariant(QDate(2024, 3, 5))), QStringLiteral("2024.03.05."));
    EXPECT_EQ(ValueAsText(QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)))),
              QStringLiteral("2024.03.05. 08:09:10"));
    // Text is trimmed before parsing, and a double is rounded: 2.6 gives 3.
    EXPECT_EQ(ValueAsInt(QVariant(QStringLiteral(" 42 ")), 0), 42);
    EXPECT_EQ(ValueAsInt(QVariant(2.6), 0), 3);
    EXPECT_EQ(ValueAsFloat(QVariant(QStringLiteral("12,25")), 0), 12.25);
    EXPECT_EQ(ValueAsFloat(QVariant(qlonglong(5)), 0), 5.0);
    // Unparseable text throws Error instead of returning the default.
    EXPECT_THROW(ValueAsInt(QVariant(QStringLiteral("abc")), 0), Error);
    EXPECT_THROW(ValueAsFloat(QVariant(QStringLiteral("1,2,3")), 0), Error);
    EXPECT_EQ(ValueAsTextReplacing(QVariant(QStringLiteral("a;b;c")), u';', u','), QStringLiteral("a,b,c"));
    EXPECT_EQ(ChooseValue(true, 1, QStringLiteral("b")), QVariant(1));
    EXPECT_EQ(ChooseValue(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));
}

TEST(ScreenUtil, InsetRectShrinksEverySideByOnePixel)
{
    // Left and top move in by 1 and width and height shrink by 2, so two insets turn 10 into 6.
    EXPECT_EQ(InsetRect(QRect(10, 20, 30, 40)), QRect(11, 21, 28, 38));
    EXPECT_EQ(InsetRect(InsetRect(QRect(0, 0, 10, 10))), QRect(2, 2, 6, 6));
}
