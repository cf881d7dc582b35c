// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/datepicker.h"

#include "base/appcontext.h"
#include "base/textutil.h"
#include "ui/editmask.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace zv {

namespace {

// The picker's lowest date stands for "no date": it shows blank and reads as null.
const QDate kNoDate(100, 1, 1);

// The sections in the order they are shown and typed.
constexpr QDateTimeEdit::Section kSections[] = {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection,
                                                QDateTimeEdit::DaySection};

int digitsOf(QDateTimeEdit::Section section)
{
    return section == QDateTimeEdit::YearSection ? 4 : 2;
}

struct TypedPart {
    QDateTimeEdit::Section section;
    QString digits;
    bool closed = false; // by a separator, or by as many digits as the section holds
};

bool isDateSeparator(QChar c)
{
    return c == u'.' || c == u'-' || c == u'/';
}

// The typed characters cut into sections from the first one typed: a separator ends a section,
// and so does a section full of digits ("20200315"). More than two digits in a row begin with
// the year wherever the typing began: a whole date typed into the day.
QList<TypedPart> typedParts(const QString& typed, QDateTimeEdit::Section first)
{
    qsizetype leadingDigits = 0;
    while (leadingDigits < typed.size() && !isDateSeparator(typed.at(leadingDigits)))
        ++leadingDigits;
    if (leadingDigits > 2)
        first = QDateTimeEdit::YearSection;
    qsizetype index = 0;
    while (index < 2 && kSections[index] != first)
        ++index;
    QList<TypedPart> parts;
    TypedPart current{kSections[index], {}};
    for (const QChar c : typed) {
        if (isDateSeparator(c)) {
            if (current.digits.isEmpty())
                continue;
            current.closed = true;
        } else {
            current.digits += c;
            current.closed = current.digits.size() == digitsOf(current.section);
        }
        if (current.closed) {
            parts << current;
            if (++index > 2)
                return parts;
            current = TypedPart{kSections[index], {}};
        }
    }
    if (!current.digits.isEmpty())
        parts << current;
    return parts;
}

// Whether no further digit can belong to the section: "4" can only be a day of its own.
bool isComplete(const TypedPart& part)
{
    if (part.closed)
        return true;
    const QChar first = part.digits.at(0);
    return (part.section == QDateTimeEdit::MonthSection && first >= u'2')
           || (part.section == QDateTimeEdit::DaySection && first >= u'4');
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setDisplayFormat(kShortDateFormat);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool digit = c >= u'0' && c <= u'9';
    if (!isReadOnly() && plain && (digit || (isDateSeparator(c) && !m_typed.isEmpty()))) {
        if (digit && (m_typed.isEmpty() || typedIsComplete())) {
            // a new date; typing into a blank picker starts from today's
            const bool blank = date() == minimumDate() && !specialValueText().isEmpty();
            m_base = blank ? today() : date();
            const Section section = currentSection();
            m_firstTyped = blank || (section != MonthSection && section != DaySection) ? YearSection : section;
            m_typed.clear();
        }
        m_typed += c;
        applyTyped();
        event->accept();
        return;
    }
    if (!isReadOnly() && plain && event->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
        m_typed.chop(1);
        applyTyped();
        event->accept();
        return;
    }
    m_typed.clear();
    QDateEdit::keyPressEvent(event);
}

void DatePicker::applyTyped()
{
    const QList<TypedPart> parts = typedParts(m_typed, m_firstTyped);
    int year = m_base.year();
    int month = m_base.month();
    int day = m_base.day();
    for (const TypedPart& part : parts) {
        const int value = part.digits.toInt();
        if (part.section == YearSection && part.digits.size() == 4 && value >= minimumDate().year()
            && value <= maximumDate().year())
            year = value;
        else if (part.section == MonthSection && value >= 1 && value <= 12)
            month = value;
        else if (part.section == DaySection && value >= 1 && value <= 31)
            day = value;
    }
    day = qMin(day, QDate(year, month, 1).daysInMonth());
    setDate(QDate(year, month, day));

    Section next = m_firstTyped;
    if (!parts.isEmpty()) {
        const TypedPart& last = parts.last();
        next = last.section;
        if (isComplete(last) && last.section != DaySection)
            next = last.section == YearSection ? MonthSection : DaySection;
    }
    setSelectedSection(next);
}

bool DatePicker::typedIsComplete() const
{
    // a day typed alone may yet turn out to be the start of a whole date ("20" of "2020.03.15")
    const QList<TypedPart> parts = typedParts(m_typed, m_firstTyped);
    return parts.size() == 3 && isComplete(parts.last());
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    m_typed.clear();
    QDateEdit::focusInEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    m_typed.clear();
    QDateEdit::focusOutEvent(event);
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    m_typed.clear();
    QDateEdit::mousePressEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // the date box's own version walks through its sections first
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

OptionalDatePicker::OptionalDatePicker(QWidget* parent) : DatePicker(parent)
{
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
}

QVariant OptionalDatePicker::value() const
{
    return date() == kNoDate ? QVariant() : QVariant(date());
}

void OptionalDatePicker::setValue(const QDate& d)
{
    setDate(d.isValid() ? d : kNoDate);
}

void OptionalDatePicker::stepBy(int steps)
{
    if (date() == kNoDate) {
        setDate(today());
        return;
    }
    QDateEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled OptionalDatePicker::stepEnabled() const
{
    return date() == kNoDate ? StepUpEnabled | StepDownEnabled : QDateEdit::stepEnabled();
}

void MaskedDateBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        selectAll();
}

void MaskedDateBox::focusOutEvent(QFocusEvent* event)
{
    const QDate typed = ReadMaskedDate(text()).date;
    if (typed.isValid() && !isReadOnly())
        setText(typed.toString(QStringLiteral("yyyyMMdd"))); // the mask puts the digits in their places
    QLineEdit::focusOutEvent(event);
}

} // namespace zv
