// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text utilities shared by the windows, reports and file routines.
#include <QDate>
#include <QString>

namespace zv {

// The lines of a multi-line text (CR LF, CR or LF) joined with the separator between them.
QString JoinLines(const QString& text, QChar separator);
QString RemoveAll(QChar c, const QString& text);
int CountChar(QChar c, const QString& text);
// Only the digits, "," and "." of the text, in order.
QString KeepNumberChars(const QString& text);
// The integer spelled by KeepNumberChars of the text, or 0: "12 500 Ft" gives 12500, "12.500" 0.
int TextToIntLoose(const QString& text);

// The date a failed date reading gives: 30 December 1899.
QDate ZeroDate();
// The short date format, "2024.03.15."
inline const QString kShortDateFormat = QStringLiteral("yyyy.MM.dd.");
QString DateToText(const QDate& date);
// The trimmed text as a date in the system's short date format (blanks ignored), else as
// "yyyy.MM.dd." (also without the closing point, and with "-" or "/" between the parts);
// ZeroDate() when it is empty or not a date.
QDate TextToDateLoose(const QString& text);

// A file name from a title: blanks and the characters !"#%&'*+/:?@\ become "-", letters outside
// plain ASCII become "_", the rest is lower-cased.
QString SafeFileName(const QString& text);
// Upper case without accents for searching: Á É Í Ó Ö Ő Ú Ü Ű lose their accents, quotes become
// blanks, and any other character beyond plain ASCII becomes "#" (the euro sign excepted).
QString FoldForSearch(const QString& text);

// Field n (from 1) of the text, where every character of `delimiters` ends a field; empty text
// when there is no such field.
QString ExtractField(const QString& delimiters, const QString& text, int n);

} // namespace zv
