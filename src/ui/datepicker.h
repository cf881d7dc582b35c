// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The date box of every window. A date typed the way dates are shown ("2020.03.15.", "2020.3.5",
// "20200315", with Backspace to correct) gives that date: the picker reads the typed characters
// as a whole instead of letting each section jump on by itself. Tab leaves the box for the next
// control, as Enter does; the arrow keys move between and step the sections.
#include <QDateEdit>
#include <QLineEdit>
#include <QVariant>

namespace zv {

class DatePicker : public QDateEdit {
public:
    explicit DatePicker(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Sets the date from the characters typed since typing began, and selects the section the
    // next character goes to.
    void applyTyped();
    // Whether the typed characters already hold a whole date.
    bool typedIsComplete() const;

    QString m_typed;                    // digits and separators typed one after another
    Section m_firstTyped = YearSection; // the section typing began in
    QDate m_base;                       // the date typing began from; sections not typed keep its
};

// A date picker that may be blank, for dates a row may lack: editing a row must never invent a
// date the register did not hold.
class OptionalDatePicker : public DatePicker {
public:
    explicit OptionalDatePicker(QWidget* parent = nullptr);

    // The date shown, or null while the picker is blank.
    QVariant value() const;
    // An invalid date makes the picker blank.
    void setValue(const QDate& d);

    // The first step from blank goes to today rather than to the first century.
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

// The text box of a date field with the date edit mask (bound by bindMaskedEdit). Coming in by
// the keyboard selects the whole date, so what is typed replaces it as in a date picker instead of
// overwriting digit by digit ("2020.3.5" over "2001.07.22" would leave "2020.3_.52"); leaving it
// shows a month or day typed with one digit ("2020.3_.5_") with two.
class MaskedDateBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace zv
