// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Binders keep an edit control and one field of a data set's current row together: the control
// shows the field's value whenever the row, its values or the state change, and what the user
// types goes into the field while the data set is in edit or insert state. Outside editing (and
// for lookup and calculated fields) the control is read-only.
//
// Each binder is a child of its control and ends with it; it holds the field by name, so it
// outlives a query's reopening.
//
//   bindLineEdit(*ui.name, tbl, "Ugyfel_nev");
//   bindCheckBox(*ui.active, tbl, "Aktiv");          // ticked = "I", not ticked = "N"
//   ApplyEditMask(*ui.leaving, tbl.fieldByName("Dat_kilep").editMask());
//   bindMaskedEdit(*ui.leaving, tbl, "Dat_kilep");
#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zv {

class DataSet;
class Field;

class FieldBinder : public QObject {
    Q_OBJECT
public:
    // The bound field; null when the data set or the field is gone.
    Field* field() const;
    // Shows the field's value again (and forgets a refused text).
    void refresh();
    // The store's message when the text in the box is one the field cannot hold (a number out
    // of its range, "-" alone); empty when the field holds what the box shows.
    const QString& refusal() const { return m_refusal; }
    QWidget& control() const { return m_control; }

protected:
    FieldBinder(QWidget& control, DataSet& dataSet, const QString& fieldName);
    bool editable() const;
    bool inserting() const;
    // Puts a value typed by the user into the field; false when the field does not take it
    // (then the field keeps its value and the refusal is kept for the dialog's OK).
    bool store(const QVariant& value);

    virtual void show() = 0;
    virtual void setEditable(bool on) = 0;

private:
    QWidget& m_control;
    QPointer<DataSet> m_dataSet;
    QString m_fieldName;
    QString m_refusal;
    bool m_storing = false;
};

// The first box of `window` whose text its field refused: its message is shown, the box gets
// the focus, and false is returned, so the dialog stays open instead of storing the old value.
bool BoundBoxesHold(QWidget& window);

// A line edit: the field's text (numbers with a decimal comma, dates as "yyyy.MM.dd."). Alpha
// fields limit the length; number fields accept only characters of a number, and a number the
// field cannot hold is a refusal (see BoundBoxesHold), never cut or changed.
FieldBinder* bindLineEdit(QLineEdit& edit, DataSet& dataSet, const QString& field);
// A line edit with an input mask (set by the caller from the field's edit mask). For a date
// field (in a MaskedDateBox) the text read by ReadMaskedDate gives the date and a blank mask
// null; a partly filled or impossible date leaves the field as it was.
FieldBinder* bindMaskedEdit(QLineEdit& edit, DataSet& dataSet, const QString& field);
// A check box on a yes/no field: ticked is "I" (true for a Logical field), not ticked "N". A new
// row stores what the box shows even when it is never clicked ("N").
FieldBinder* bindCheckBox(QCheckBox& box, DataSet& dataSet, const QString& field);
// A date edit on a date field; null shows as blank (the edit's minimum date).
FieldBinder* bindDateEdit(QDateEdit& edit, DataSet& dataSet, const QString& field);
// A multi-line text box on a text or memo field.
FieldBinder* bindTextEdit(QPlainTextEdit& edit, DataSet& dataSet, const QString& field);

} // namespace zv
