// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field types of the store and the Field handle through which windows read and write the
// values of a data set's current row.
//
// Values are QVariants of one type per field type: Alpha and Memo QString, Integer and
// AutoInc int, Number double, Date QDate, DateTime QDateTime, Logical bool; a null value is a
// null QVariant. A stored value that does not fit its field's type (typed in by hand through
// free SQL) is passed on as it is stored, never hidden.
#include <QDate>
#include <QString>
#include <QVariant>
#include <Qt>

#include <functional>

namespace zv {

class DataSet;

enum class FieldType {
    Alpha,    // text of at most size characters; the empty text is stored as null
    Integer,  // 32-bit signed integer
    AutoInc,  // 32-bit integer assigned by the store on insert, never written by the program
    Number,   // 64-bit floating point
    Date,     // calendar date, stored as "yyyy-MM-dd"
    DateTime, // date and time, stored as "yyyy-MM-dd hh:mm:ss"
    Memo,     // text of any length; the empty text is stored as null
    Logical,  // true or false, stored as 1 or 0
};

enum class FieldKind { Data, Lookup, Calculated };

// The store's declared column type for a field type ("VARCHAR(75)", "INTEGER", "DATE", ...).
QString declaredType(FieldType type, int size);
// The field type a declared column type stands for; *size gets the Alpha size (0 otherwise).
// AutoInc is told apart by the caller (an INTEGER primary key declared AUTOINCREMENT).
FieldType typeFromDeclared(const QString& declared, int* size);

// The typed value of a raw stored value (see statement.h).
QVariant typedFromStored(FieldType type, const QVariant& stored);
// The value to store for a typed value.
QVariant storedFromTyped(FieldType type, const QVariant& typed);
// What a value set by the program becomes in a field: Alpha text cut to size, empty text null,
// texts read as numbers and dates. Throws zv::Error (naming the field) when it cannot be read or
// an integer is outside the 32-bit range.
QVariant convertForField(FieldType type, int size, const QVariant& value, const QString& fieldName);

// Plain text of a typed value: numbers in decimal with a decimal comma, dates "yyyy.MM.dd.",
// Logical "I"/"N", null the empty text.
QString textOfValue(const QVariant& typed);
// The same for a whole number, a date or a logical value, written as ASCII into `out` (room for
// kAsciiValueSize bytes) without building a text; the length, or -1 for any other value (texts,
// numbers with decimals, date-times, nulls), whose text only textOfValue gives.
constexpr int kAsciiValueSize = 24;
int asciiTextOfValue(const QVariant& typed, char* out);
// A number in a display format: "0" digits always shown, "#" digits only when significant, a
// blank among the integer digits groups them by three, "." starts the decimals (shown with a
// decimal comma). "00000" gives 00042, "### ### ##0" 1 234 567, "### ### ##0.00" 1 234,50.
QString formatNumber(double value, const QString& format);

// A handle on one field of a data set. Fields live as long as their data set; the data set
// keeps the display settings across closing and opening.
class Field {
public:
    Field(DataSet& dataSet, int index, const QString& name, FieldType type, int size, FieldKind kind);

    DataSet& dataSet() const { return m_dataSet; }
    int index() const { return m_index; }
    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    FieldKind kind() const { return m_kind; }
    // Lookup, calculated and AutoInc fields cannot be set.
    bool isReadOnly() const;

    // The current row (the edit buffer while editing or inserting); null when there is no row.
    QVariant value() const;
    bool isNull() const;
    void setValue(const QVariant& value); // only in edit or insert state
    void clear();
    QString asString() const;
    int asInteger() const;  // null 0; a text that is no number throws zv::Error
    double asFloat() const; // null 0
    QDate asDate() const;   // null gives an invalid date
    bool asBoolean() const; // Logical true, or the yes/no text "I"
    QString displayText() const;

    // The same for any row of the data set (0-based), without moving the cursor.
    QVariant valueAt(int row) const;
    QString displayTextAt(int row) const;

    // Grid title and caption; the field name when none is set.
    QString displayLabel() const;
    void setDisplayLabel(const QString& label) { m_label = label; }
    // Display format of a number field (see formatNumber); ignored for other types.
    const QString& displayFormat() const { return m_format; }
    void setDisplayFormat(const QString& format) { m_format = format; }
    // Numbers right, everything else left, unless set.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Classic edit mask ("!9999/99/00;1;_"), kept for the masked edit that shows the field.
    const QString& editMask() const { return m_editMask; }
    void setEditMask(const QString& mask) { m_editMask = mask; }

private:
    friend class DataSet;
    QString displayTextOf(const QVariant& typed) const;
    DataSet& m_dataSet;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    QString m_label;
    QString m_format;
    Qt::Alignment m_alignment;
    QString m_editMask;
};

} // namespace zv
