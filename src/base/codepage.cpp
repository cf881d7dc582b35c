// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"

#include <QStringDecoder>

#include <array>

namespace zv {

namespace {

// Unicode of the code page 1250 bytes 128..255. The five bytes the code page leaves undefined map
// to the control character of the same number, so any byte sequence reads and writes back unchanged.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Reverse of kHighHalf, indexed by code point; 0 where the code page has no byte.
constexpr char16_t kHighestMapped = 0x2200;
// Built once on first use: each code point below kHighestMapped that kHighHalf holds gets its byte
// (128..255), and every other entry stays 0. A real byte is never 0, so 0 can mean "no byte". The
// five control characters in kHighHalf map back to their own bytes, which is what makes the round
// trip lossless.
const std::array<uchar, kHighestMapped>& reverseTable()
{
    static const auto table = [] {
        std::array<uchar, kHighestMapped> t{};
        for (int i = 0; i < 128; ++i)
            t[kHighHalf[i]] = uchar(128 + i);
        return t;
    }();
    return table;
}

// Code page 1250 byte -> code page 852 byte of the Hungarian accented letters
// (ű, byte 251, is the same in both).
struct Recode {
    // A pair of byte values, one in code page 1250 and one in code page 852.
    uchar from, to;
};
constexpr Recode kTo852[] = {
    {193, 181}, {201, 144}, {205, 214}, {211, 224}, {213, 138}, {214, 153}, {218, 233}, {219, 235}, {220, 154},
    {225, 160}, {233, 130}, {237, 161}, {243, 162}, {245, 139}, {246, 148}, {250, 163}, {252, 129},
};

// Unicode of the code page 852 bytes 128..255.
constexpr std::array<char16_t, 128> k852HighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// Exactly one QChar per byte, so the result has the input's length: a byte below 128 is taken as
// ASCII, and any other byte b reads high[b - 128].
QString fromTable(const QByteArray& bytes, const std::array<char16_t, 128>& high)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        *dst++ = QChar(b < 128 ? char16_t(b) : high[b - 128]);
    }
    return out;
}

// Qt's name of a numbered code page: the Windows ones are "windows-N", the DOS ones "IBMN".
QByteArray codePageName(int codePage)
{
    // For example, 1252 gives "windows-1252" and 437 gives "IBM437". The few Asian numbers that
    // are not in 1250..1258 are Windows names as well.
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    if (codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950)
        return "windows-" + QByteArray::number(codePage);
    return "IBM" + QByteArray::number(codePage);
}

} // namespace

bool Cp1250Byte(QChar c, uchar& byte)
{
    const char16_t u = c.unicode();
    if (u < 128) {
        byte = uchar(u);
        return true;
    }
    // The bound is checked before indexing, because the table only reaches kHighestMapped - 1.
    if (u >= kHighestMapped || reverseTable()[u] == 0)
        return false;
    byte = reverseTable()[u];
    return true;
}

QByteArray ToCp1250(const QString& text)
{
    QByteArray out;
    AppendCp1250(out, text);
    return out;
}

// Grows `out` once by one byte per UTF-16 unit, which is an upper bound since a surrogate pair
// yields a single byte. It writes in place and then truncates to what was written: "a" plus one
// emoji (3 units) reserves 3 bytes and keeps "a?", 2 bytes.
void AppendCp1250(QByteArray& out, QStringView text)
{
    const std::array<uchar, kHighestMapped>& reverse = reverseTable();
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* const first = out.data() + start;
    char* dst = first;
    const char16_t* src = text.utf16();
    const char16_t* const end = src + text.size();
    while (src < end) {
        const char16_t u = *src++;
        if (u < 128) {
            *dst++ = char(u);
            continue;
        }
        // A code point beyond the table, or one that maps to 0, has no byte and becomes "?".
        const uchar b = u < kHighestMapped ? reverse[u] : 0;
        *dst++ = b ? char(b) : '?';
        // a character outside the basic plane is one "?", not two
        if (QChar::isHighSurrogate(u) && src < end && QChar::isLowSurrogate(*src))
            ++src;
    }
    out.truncate(start + (dst - first));
}

QString FromCp1250(const QByteArray& bytes)
{
    return fromTable(bytes, kHighHalf);
}

QString FromCodePage852(const QByteArray& bytes)
{
    return fromTable(bytes, k852HighHalf);
}

bool IsKnownCodePage(int codePage)
{
    // 0, 1250 and 852 have tables of their own, so they count as known without asking Qt. Any
    // other number is known only if Qt has a decoder for its name.
    return codePage == 0 || codePage == 1250 || codePage == 852
           || QStringDecoder(codePageName(codePage).constData()).isValid();
}

QString FromCodePage(int codePage, const QByteArray& bytes)
{
    // The program's own tables come first, so these pages do not depend on what the Qt build
    // supports.
    if (codePage == 0 || codePage == 1250)
        return FromCp1250(bytes);
    if (codePage == 852)
        return FromCodePage852(bytes);
    QStringDecoder decoder(codePageName(codePage).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder(bytes);
}

// Goes through code page 1250 first, so a character outside 1250 is already "?". Each byte is then
// compared with the original value b, so a byte recoded from kTo852 is never matched a second
// time. A byte with no entry keeps its 1250 value.
QByteArray ToCodePage852(const QString& text)
{
    QByteArray bytes = ToCp1250(text);
    for (char& ch : bytes) {
        const uchar b = uchar(ch);
        if (b < 32) {
            ch = ' ';
            continue;
        }
        for (const Recode& r : kTo852) {
            if (r.from == b) {
                ch = char(r.to);
                break;
            }
        }
    }
    return bytes;
}

} // namespace zv
