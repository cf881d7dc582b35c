#include "ui/datepicker.h"

#include "base/appcontext.h"
#include "ui/dialog.h"

#include <QKeyEvent>

namespace zv {

namespace {

// The picker's lowest date stands for "no date": it shows blank and reads as null.
const QDate kNoDate(100, 1, 1);

} // namespace

OptionalDatePicker::OptionalDatePicker(QWidget* parent) : QDateEdit(parent)
{
    SetupDatePicker(*this);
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

void OptionalDatePicker::keyPressEvent(QKeyEvent* event)
{
    if (date() == kNoDate && event->text().size() == 1 && event->text().at(0).isDigit()) {
        setDate(today());
        setSelectedSection(YearSection);
    }
    QDateEdit::keyPressEvent(event);
}

QAbstractSpinBox::StepEnabled OptionalDatePicker::stepEnabled() const
{
    return date() == kNoDate ? StepUpEnabled | StepDownEnabled : QDateEdit::stepEnabled();
}

} // namespace zv
