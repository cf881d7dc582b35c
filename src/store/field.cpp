// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/field.h"

#include "base/error.h"
#include "store/dataset.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <limits>

namespace zv {

namespace {

// The stored forms used when reading dates and date-times back from text and when writing
// date-times.
const QString kStoredDate = QStringLiteral("yyyy-MM-dd");
const QString kStoredDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Builds the message from the field name, the value's toString and the reason, and always throws.
[[noreturn]] void badValue(const QString& field, const QVariant& value, const QString& what)
{
    throw Error(QStringLiteral("Hibás érték a(z) %1 mezőben: „%2” %3.").arg(field, value.toString(), what));
}

bool isNumeric(const QVariant& v)
{
    // Only the listed numeric types count. Bool, strings and other types, such as unsigned short,
    // do not.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isNullValue(const QVariant& v)
{
    // Both an invalid QVariant and a typed null count as null.
    return !v.isValid() || v.isNull();
}

// The groups of digits of a text, for reading dates typed with any separators.
QList<int> digitGroups(const QString& text)
{
    // The pattern is compiled once. "1 a 22 b 333" gives [1, 22, 333]. A group too long for int
    // becomes 0 from toInt.
    static const QRegularExpression re(QStringLiteral("\\d+"));
    QList<int> groups;
    for (auto it = re.globalMatch(text); it.hasNext();)
        groups << it.next().captured().toInt();
    return groups;
}

QVariant integerValue(qint64 v, const QString& field, const QVariant& original)
{
    // Integer fields hold 32 bits, so 3000000000 throws with the original value in the message.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        badValue(field, original, QStringLiteral("kívül esik a megengedett számtartományon"));
    return QVariant(int(v));
}

std::optional<double> readNumber(QString text)
{
    // "1 234,5" becomes "1234.5" and reads as 1234.5, with both ordinary and non-breaking spaces
    // removed. "1.234,5" becomes "1.234.5" and fails.
    text.remove(QLatin1Char(' ')).remove(QChar(0x00a0));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) // "inf" and "nan" are no amounts
        return std::nullopt;
    return d;
}

// Reads the stored form "yyyy-MM-dd" directly: QDate::fromString parses its format anew on every
// call, which dominates reading rows. Anything else gives an invalid date.
QDate storedDate(QStringView t)
{
    // Only exactly ten characters with dashes at positions 4 and 7 pass. The QDate constructor
    // then rejects impossible parts such as month 13 by giving an invalid date.
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    int parts[3] = {0, 0, 0};
    const qsizetype starts[3] = {0, 5, 8};
    const qsizetype lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (qsizetype i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

// "yyyy<separator>MM<separator>dd", the separator closing it too when asked, for the years the
// store holds; the number of bytes, 0 for other years. QDate::toString parses its format on
// every call, and each of year(), month(), day() converts the day number again, so the parts are
// taken at once.
int dateText(const QDate& d, char separator, bool closing, char* out)
{
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return 0;
    // -1 marks the separator positions 4, 7 and 10. Year 987 gives the digits 0, 9, 8, 7. Without
    // closing, the eleventh entry is never written, so `out` needs only 10 bytes.
    const int digits[] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10, -1, month / 10, month % 10,
                          -1,          day / 10,        day % 10,       -1};
    const int length = closing ? 11 : 10;
    for (int i = 0; i < length; ++i)
        out[i] = digits[i] < 0 ? separator : char('0' + digits[i]);
    return length;
}

// "yyyy.MM.dd." as 11 bytes; false for years the store does not hold.
bool dottedDate(const QDate& d, char* out)
{
    return dateText(d, '.', true, out) > 0;
}

QString dottedDate(const QDate& d)
{
    char text[11];
    // Years outside 1 to 9999 fall back to QDate::toString with the same format, which gives an
    // empty string for an invalid date.
    return dottedDate(d, text) ? QString::fromLatin1(text, 11) : d.toString(QStringLiteral("yyyy.MM.dd."));
}

// The stored form "yyyy-MM-dd".
QString storedDateText(const QDate& d)
{
    char text[10];
    // Same fallback as the dotted form, for dates dateText refuses.
    return dateText(d, '-', false, text) > 0 ? QString::fromLatin1(text, 10) : d.toString(kStoredDate);
}

// Decimal digits of a whole number.
int decimalText(qint64 v, char* out)
{
    // Returns the number of characters to_chars wrote, including a leading '-' for negative
    // values.
    return int(std::to_chars(out, out + kAsciiValueSize, v).ptr - out);
}

// The stored form "yyyy-MM-dd" sorts and reads back only with four-digit years.
bool storableDate(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

QVariant checkedDate(const QDate& d, const QString& field, const QVariant& original)
{
    // An invalid date becomes null rather than an error. A valid date outside the storable years
    // throws.
    if (!d.isValid())
        return QVariant();
    if (!storableDate(d))
        badValue(field, original, QStringLiteral("nem érvényes dátum (az év 1 és 9999 közötti lehet)"));
    return d;
}

std::optional<bool> readYesNo(const QString& text)
{
    static const QStringList yes = {QStringLiteral("I"),    QStringLiteral("T"),    QStringLiteral("TRUE"),
                                    QStringLiteral("IGAZ"), QStringLiteral("IGEN"), QStringLiteral("1"),
                                    QStringLiteral("Y")};
    static const QStringList no = {QStringLiteral("N"),     QStringLiteral("F"),   QStringLiteral("FALSE"),
                                   QStringLiteral("HAMIS"), QStringLiteral("NEM"), QStringLiteral("0")};
    // The text is trimmed and upper-cased before it is compared with the two fixed word lists,
    // which also hold "1" and "0". Anything else gives nullopt.
    const QString t = text.trimmed().toUpper();
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    return std::nullopt;
}

} // namespace

QString declaredType(FieldType type, int size)
{
    // Only Alpha carries its size. AutoInc and Integer both give INTEGER, so reading the type back
    // with typeFromDeclared yields Integer.
    switch (type) {
    case FieldType::Alpha:
        return QStringLiteral("VARCHAR(%1)").arg(size);
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    case FieldType::Number:
        return QStringLiteral("REAL");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    case FieldType::Logical:
        return QStringLiteral("BOOLEAN");
    }
    return {};
}

FieldType typeFromDeclared(const QString& declared, int* size)
{
    // Splits a name and an optional "(n)" or "(n,m)". "NUMERIC(10,2)" gives the name NUMERIC and n
    // = 10. If the pattern fails, the whole text, upper-cased, is used as the name.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declared);
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : declared.toUpper();
    const int n = m.hasMatch() ? m.captured(2).toInt() : 0;
    *size = 0;
    // Without a size, NCHAR and CHAR get 1 and the others 255. "CHARACTER" does not end with
    // "CHAR", so it also gets 255.
    if (name == u"VARCHAR" || name == u"CHAR" || name == u"CHARACTER" || name == u"CHARACTER VARYING"
        || name == u"NVARCHAR" || name == u"NCHAR") {
        *size = n > 0 ? n : (name.endsWith(u"CHAR") && !name.contains(u"VAR") ? 1 : 255);
        return FieldType::Alpha;
    }
    if (name == u"DATE")
        return FieldType::Date;
    if (name == u"DATETIME" || name == u"TIMESTAMP")
        return FieldType::DateTime;
    if (name == u"BOOLEAN" || name == u"BOOL" || name == u"LOGICAL")
        return FieldType::Logical;
    // The remaining names follow SQLite's own affinity rules.
    if (name.contains(u"INT"))
        return FieldType::Integer;
    // An empty declared type reads as Memo. A name matching none of the checks, NUMERIC for
    // example, reads as Number.
    if (name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT") || name.contains(u"MEMO")
        || name.contains(u"BLOB") || name.isEmpty())
        return FieldType::Memo;
    return FieldType::Number;
}

QVariant typedFromStored(FieldType type, const QVariant& stored)
{
    // Reading never throws: text that does not parse as the field's type comes back unchanged.
    // Integers outside 32 bits stay qint64.
    if (isNullValue(stored))
        return QVariant();
    const bool isText = stored.typeId() == QMetaType::QString;
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
        if (isText)
            return stored;
        if (stored.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(stored.toByteArray());
        return textOfValue(stored);
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (stored.typeId() == QMetaType::LongLong) {
            const qint64 v = stored.toLongLong();
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                return QVariant(int(v));
        }
        return stored;
    }
    case FieldType::Number:
        if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double)
            return QVariant(stored.toDouble());
        return stored;
    case FieldType::Date:
        if (isText) {
            const QString t = stored.toString();
            QDate d = storedDate(t);
            if (!d.isValid())
                d = QDate::fromString(t, kStoredDate);
            if (d.isValid())
                return d;
        }
        return stored;
    case FieldType::DateTime:
        if (isText) {
            const QString t = stored.toString();
            QDateTime dt = QDateTime::fromString(t, kStoredDateTime);
            // A plain date text in a DateTime column becomes midnight of that day.
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(t, kStoredDate);
                if (d.isValid())
                    dt = d.startOfDay();
            }
            if (dt.isValid())
                return dt;
        }
        return stored;
    case FieldType::Logical:
        if (stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double)
            return QVariant(stored.toDouble() != 0);
        if (isText) {
            if (const auto b = readYesNo(stored.toString()))
                return *b;
        }
        return stored;
    }
    return stored;
}

QVariant storedFromTyped(FieldType type, const QVariant& typed)
{
    if (isNullValue(typed))
        return QVariant();
    // Switches on the value's own type, not the field type, except that a QDateTime in a Date
    // field stores only its date. Bool and Int become qint64 1/0 and the number. Doubles and
    // strings pass through.
    switch (typed.typeId()) {
    case QMetaType::QDate:
        return storedDateText(typed.toDate());
    case QMetaType::QDateTime:
        return type == FieldType::Date ? storedDateText(typed.toDateTime().date())
                                       : typed.toDateTime().toString(kStoredDateTime);
    case QMetaType::Bool:
        return QVariant(qint64(typed.toBool() ? 1 : 0));
    case QMetaType::Int:
        return QVariant(qint64(typed.toInt()));
    default:
        return typed;
    }
}

QVariant convertForField(FieldType type, int size, const QVariant& value, const QString& fieldName)
{
    // A null or invalid value becomes null for every type. Any value that cannot be read throws
    // through badValue.
    if (isNullValue(value))
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        QString t = isText ? value.toString() : textOfValue(value);
        // Only Alpha is cut, and only when size is positive: "abcdef" with size 4 becomes "abcd".
        // Empty text becomes null.
        if (type == FieldType::Alpha && size > 0 && t.size() > size)
            t.truncate(size);
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1 : 0);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // Values beyond 1e18 are rejected before llround, which rounds half away from zero:
            // 2.5 becomes 3. integerValue then checks the 32-bit range.
            if (!std::isfinite(d) || std::fabs(d) > 1e18)
                badValue(fieldName, value, QStringLiteral("kívül esik a megengedett számtartományon"));
            return integerValue(std::llround(d), fieldName, value);
        }
        if (isNumeric(value))
            return integerValue(value.toLongLong(), fieldName, value);
        QString t = value.toString();
        // After removing the spaces, "12 500" reads as 12500. A comma, as in "12,5", fails
        // toLongLong and throws.
        t.remove(QLatin1Char(' ')).remove(QChar(0x00a0)); // "12 500" as typed with groups
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            badValue(fieldName, value, QStringLiteral("nem egész szám"));
        return integerValue(v, fieldName, value);
    }
    case FieldType::Number: {
        if (isNumeric(value)) {
            if (!std::isfinite(value.toDouble()))
                badValue(fieldName, value, QStringLiteral("nem szám"));
            return QVariant(value.toDouble());
        }
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1.0 : 0.0);
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        const auto d = readNumber(t);
        if (!d)
            badValue(fieldName, value, QStringLiteral("nem szám"));
        return QVariant(*d);
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDate)
            return checkedDate(value.toDate(), fieldName, value);
        if (value.typeId() == QMetaType::QDateTime)
            return checkedDate(value.toDateTime().date(), fieldName, value);
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        const QList<int> g = digitGroups(t);
        // Exactly three digit groups in year, month, day order, with any separators. Two or four
        // groups throw.
        const QDate d = g.size() == 3 ? QDate(g[0], g[1], g[2]) : QDate();
        if (!d.isValid())
            badValue(fieldName, value, QStringLiteral("nem érvényes dátum"));
        return checkedDate(d, fieldName, value);
    }
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
            if (!dt.isValid())
                return QVariant();
            if (!storableDate(dt.date()))
                badValue(fieldName, value, QStringLiteral("nem érvényes időpont (az év 1 és 9999 közötti lehet)"));
            return dt;
        }
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        const QList<int> g = digitGroups(t);
        QDateTime dt;
        // Three groups give midnight. Five groups leave the seconds at 0 through g.value(5). Four
        // groups, or an impossible time, throw.
        if (g.size() == 3 || g.size() == 5 || g.size() == 6) {
            const QDate d(g[0], g[1], g[2]);
            const QTime time = g.size() == 3 ? QTime(0, 0) : QTime(g[3], g[4], g.value(5));
            if (d.isValid() && time.isValid())
                dt = QDateTime(d, time);
        }
        if (!dt.isValid() || !storableDate(dt.date()))
            badValue(fieldName, value, QStringLiteral("nem érvényes időpont"));
        return dt;
    }
    case FieldType::Logical: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (isNumeric(value))
            return QVariant(value.toDouble() != 0);
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant();
        const auto b = readYesNo(t);
        if (!b)
            badValue(fieldName, value, QStringLiteral("nem igen/nem érték"));
        return QVariant(*b);
    }
    }
    return value;
}

int asciiTextOfValue(const QVariant& typed, char* out)
{
    // A fast path that writes into a byte buffer. It returns -1 for types it does not handle, so
    // textOfValue takes its slower branches.
    switch (typed.typeId()) {
    case QMetaType::Int:
        return decimalText(*static_cast<const int*>(typed.constData()), out);
    case QMetaType::LongLong:
        return decimalText(*static_cast<const qint64*>(typed.constData()), out);
    case QMetaType::Bool:
        *out = *static_cast<const bool*>(typed.constData()) ? 'I' : 'N';
        return 1;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = typed.toDouble();
        // Only whole values below 1e15 take this path: 3.0 gives "3", while 3.5 returns -1 and is
        // formatted with a decimal comma later.
        if (std::fabs(d) < 1e15 && d == std::trunc(d))
            return decimalText(qint64(d), out);
        return -1;
    }
    case QMetaType::QDate: {
        const QDate& d = *static_cast<const QDate*>(typed.constData());
        // Out-of-range years return -1 and fall back to dottedDate's QString form.
        return dottedDate(d, out) ? 11 : -1;
    }
    default:
        return -1;
    }
}

QString textOfValue(const QVariant& typed)
{
    if (isNullValue(typed))
        return QString();
    char ascii[kAsciiValueSize];
    const int length = asciiTextOfValue(typed, ascii);
    if (length >= 0)
        return QString::fromLatin1(ascii, length);
    switch (typed.typeId()) {
    case QMetaType::QString:
        return typed.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits, with the point replaced by a comma: 3.5 gives "3,5".
        return QString::number(typed.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QDateTime: {
        const QDateTime dt = typed.toDateTime();
        QString t = dottedDate(dt.date());
        // The time is appended only when it is not midnight, so a date-only value reads like a
        // Date.
        if (dt.time() != QTime(0, 0))
            t += dt.time().toString(QStringLiteral(" hh:mm:ss"));
        return t;
    }
    default:
        return typed.toString();
    }
}

QString formatNumber(double value, const QString& format)
{
    // In the format, '0's before the point set the minimum integer digits, and a space or comma
    // there turns on grouping by spaces. After the point, '0' is a required digit and '#' an
    // optional one. For "# ##0.0#" and -1234.5, the digits "1234.50" become "1 234,5" and then "-1
    // 234,5".
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? format : format.left(point);
    const QString fracPart = point < 0 ? QString() : format.mid(point + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const bool grouped = intPart.contains(QLatin1Char(' ')) || intPart.contains(QLatin1Char(','));
    const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));

    const QString digits = QString::number(std::fabs(value), 'f', maxFrac);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString frac = dot < 0 ? QString() : digits.mid(dot + 1);
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // With no '0' before the point, a lone zero is dropped: ".00" formats 0.5 as ",50".
    if (whole == u"0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    if (grouped) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(' '));
    }
    QString result = frac.isEmpty() ? whole : whole + QLatin1Char(',') + frac;
    // The minus sign is added only when a non-zero digit survives rounding: -0.001 with "0.00"
    // gives "0,00".
    const bool nonZero = std::any_of(result.cbegin(), result.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (value < 0 && nonZero)
        result.prepend(QLatin1Char('-'));
    return result;
}

Field::Field(DataSet& dataSet, int index, const QString& name, FieldType type, int size, FieldKind kind)
    : m_dataSet(dataSet), m_index(index), m_name(name), m_type(type), m_size(size), m_kind(kind)
{
}

bool Field::isReadOnly() const
{
    // Lookup, calculated and AutoInc fields report read-only, and setFieldValue throws for them.
    return m_kind != FieldKind::Data || m_type == FieldType::AutoInc;
}

QVariant Field::value() const
{
    return m_dataSet.fieldValue(m_index);
}

bool Field::isNull() const
{
    return isNullValue(value());
}

void Field::setValue(const QVariant& value)
{
    m_dataSet.setFieldValue(m_index, value);
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::asString() const
{
    return textOfValue(value());
}

int Field::asInteger() const
{
    const QVariant v = value();
    // Null reads as 0, and doubles round half away from zero. Text goes through convertForField,
    // which throws, using this field's name, when it is not a whole number.
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    if (isNumeric(v))
        return v.toInt();
    return convertForField(FieldType::Integer, 0, v, m_name).toInt();
}

double Field::asFloat() const
{
    const QVariant v = value();
    // Null reads as 0. Text is read as a number with convertForField, which may throw.
    if (isNullValue(v))
        return 0;
    if (isNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return convertForField(FieldType::Number, 0, v, m_name).toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // Only date and date-time values give a date; text is not parsed, and anything else gives an
    // invalid QDate.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0;
    // Text counts as true only when it is exactly "I".
    return v.toString() == u"I";
}

QString Field::displayTextOf(const QVariant& typed) const
{
    // m_format only affects numeric values; everything else uses textOfValue.
    if (!m_format.isEmpty() && isNumeric(typed))
        return formatNumber(typed.toDouble(), m_format);
    return textOfValue(typed);
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

QVariant Field::valueAt(int row) const
{
    return m_dataSet.fieldValueAt(row, m_index);
}

QString Field::displayTextAt(int row) const
{
    return displayTextOf(valueAt(row));
}

QString Field::displayLabel() const
{
    return m_label.isEmpty() ? m_name : m_label;
}

Qt::Alignment Field::alignment() const
{
    // An explicit alignment wins; otherwise numeric types align right and all others left.
    if (m_alignment)
        return m_alignment;
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Number:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace zv
