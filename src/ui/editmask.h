// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Edit masks are written the classic way ("!9999/99/00;1;_": mask, keep-literals flag, blank
// character); Qt line edits want their own input-mask syntax. This is the one place that
// translates between the two.
#include <QDate>
#include <QString>

class QLineEdit;

namespace zv {

// Separators a classic mask's "/" and ":" stand for (the program's date format is yyyy.MM.dd.).
inline constexpr QChar kMaskDateSeparator = u'.';
inline constexpr QChar kMaskTimeSeparator = u':';

// The Qt input mask for a classic edit mask; the empty mask gives the empty input mask (none).
// The keep-literals flag is not carried over: a Qt line edit's text always holds the literals.
QString TranslateEditMask(const QString& mask);

// Gives the edit the translated mask.
void ApplyEditMask(QLineEdit& edit, const QString& mask);

// What a box with the date mask (year, month, day) holds. Its text is read at the separators, so
// a month or a day typed with one digit and a "." after it ("2020.3.5") is that month or day.
struct MaskedDate {
    bool blank = false; // no digit at all
    QDate date;         // invalid while only part of a date is typed, or there is no such day
};
MaskedDate ReadMaskedDate(const QString& text);

} // namespace zv
