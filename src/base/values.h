// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers for field values that may be null (an invalid or null QVariant).
#include <QChar>
#include <QString>
#include <QVariant>

namespace zv {

// The plain text of a value: text as stored, numbers in decimal with a decimal comma, dates in
// the short date format ("2024.03.15."), a date and time with " hh:mm:ss" added when the time is
// not midnight.
QString ValueAsText(const QVariant& value, const QString& def = {});
// A value that is neither null nor a number raises zv::Error.
int ValueAsInt(const QVariant& value, int def);
double ValueAsFloat(const QVariant& value, double def);
// Empty text for null; otherwise the text with every `from` replaced by `to`.
QString ValueAsTextReplacing(const QVariant& value, QChar from, QChar to);
QVariant ChooseValue(bool flag, const QVariant& first, const QVariant& second);

bool IsNullValue(const QVariant& value);

} // namespace zv
