// SPDX-License-Identifier: GPL-3.0-or-later
#include "values.h"

#include "error.h"
#include "textutil.h"

#include <QDate>
#include <QDateTime>

namespace zv {

bool IsNullValue(const QVariant& value)
{
    // Both an invalid QVariant and a valid but null one count as null.
    return !value.isValid() || value.isNull();
}

QString ValueAsText(const QVariant& value, const QString& def)
{
    if (IsNullValue(value))
        return def;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits in the shortest form, then the decimal comma: 0.1 gives
        // "0,1", 2.0 gives "2".
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', u',');
    case QMetaType::QDate:
        return DateToText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date and time at exactly midnight prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return DateToText(dt.date());
        return DateToText(dt.date()) + u' ' + dt.time().toString(QStringLiteral("hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

int ValueAsInt(const QVariant& value, int def)
{
    if (IsNullValue(value))
        return def;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating values are rounded, not truncated, and halves go away from zero: 2.5 gives 3,
        // -2.5 gives -3.
        return qRound(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        break;
    }
    bool ok = false;
    // Any other type is read from its text: " 12 " gives 12, while "12,5" or "abc" raises
    // zv::Error.
    const int v = value.toString().trimmed().toInt(&ok, 10);
    if (!ok)
        throw Error(QStringLiteral("„%1” nem egész szám.").arg(value.toString()));
    return v;
}

double ValueAsFloat(const QVariant& value, double def)
{
    if (IsNullValue(value))
        return def;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        break;
    }
    bool ok = false;
    // The comma becomes a point before conversion, so "12,5" gives 12.5.
    const double v = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("„%1” nem szám.").arg(value.toString()));
    return v;
}

QString ValueAsTextReplacing(const QVariant& value, QChar from, QChar to)
{
    // A null value gives the empty default text, so nothing is replaced.
    return ValueAsText(value).replace(from, to);
}

QVariant ChooseValue(bool flag, const QVariant& first, const QVariant& second)
{
    return flag ? first : second;
}

} // namespace zv
