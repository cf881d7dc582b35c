// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every file the program reads or writes is single-byte code page 1250 text; all conversions
// between those bytes and QString go through here.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zv {

// A character that code page 1250 cannot hold becomes "?".
QByteArray ToCp1250(const QString& text);
// The same, added to the end of `out`: a writer fills one buffer without a byte array per text.
void AppendCp1250(QByteArray& out, QStringView text);
QString FromCp1250(const QByteArray& bytes);

// The code page 1250 byte of one character; false when the code page has no byte for it.
bool Cp1250Byte(QChar c, uchar& byte);

// Text for a command window: control characters become blanks and the Hungarian accented letters
// are recoded from code page 1250 to code page 852; every other byte stays.
QByteArray ToCodePage852(const QString& text);

// Text in code page 852 (the DOS code page of Central Europe), every byte mapped.
QString FromCodePage852(const QByteArray& bytes);
// Text in a numbered code page, as old database tables name it: 1250 and 852 by the tables
// here, any other the system knows (437, 850, 866, 1251, 1252, ...) through Qt; one it does not
// know reads as Latin-1, so no byte is lost. 0 means 1250.
QString FromCodePage(int codePage, const QByteArray& bytes);
// Whether FromCodePage knows the code page (or falls back to Latin-1).
bool IsKnownCodePage(int codePage);

} // namespace zv
