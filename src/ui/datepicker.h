#pragma once
// A spin-style date picker that may be blank, for dates a row may lack: editing a row must
// never invent a date the register did not hold.
#include <QDateEdit>
#include <QVariant>

namespace zv {

class OptionalDatePicker : public QDateEdit {
public:
    explicit OptionalDatePicker(QWidget* parent = nullptr);

    // The date shown, or null while the picker is blank.
    QVariant value() const;
    // An invalid date makes the picker blank.
    void setValue(const QDate& d);

    // The first step from blank goes to today rather than to the first century.
    void stepBy(int steps) override;

protected:
    // A digit typed into a blank picker starts the year of a date.
    void keyPressEvent(QKeyEvent* event) override;
    StepEnabled stepEnabled() const override;
};

} // namespace zv
