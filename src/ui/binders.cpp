// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/binders.h"

#include "ui/editmask.h"
#include "ui/messageboxes.h"

#include "base/error.h"
#include "store/dataset.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace zv {

// The binder is a child of its control, so it is deleted with the control. Both signals refresh
// the widget, except while store() is writing this binder's own value, so typing is not
// overwritten by the echo of its own change.
FieldBinder::FieldBinder(QWidget& control, DataSet& dataSet, const QString& fieldName)
    : QObject(&control), m_control(control), m_dataSet(&dataSet), m_fieldName(fieldName)
{
    dataSet.fieldByName(fieldName); // a wrong name shows at once
    const auto update = [this] {
        if (!m_storing)
            refresh();
    };
    connect(&dataSet, &DataSet::recordChanged, this, update);
    connect(&dataSet, &DataSet::stateChanged, this, update);
}

// The field is looked up by name on every call; with no data set the result is null.
Field* FieldBinder::field() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

// Editable only for a field that exists and is not read-only, while the data set is in Edit or
// Insert state.
bool FieldBinder::editable() const
{
    const Field* f = field();
    return f && !f->isReadOnly()
           && (m_dataSet->state() == DataSet::State::Edit || m_dataSet->state() == DataSet::State::Insert);
}

bool FieldBinder::inserting() const
{
    return m_dataSet && m_dataSet->state() == DataSet::State::Insert;
}

// Any earlier refusal is dropped, since show() puts the field's current value back into the
// widget.
void FieldBinder::refresh()
{
    m_refusal.clear();
    setEditable(editable());
    show();
}

// Returns false without touching the refusal when the field cannot be edited now. A value the
// field refuses keeps its message in m_refusal, where BoundBoxesHold finds it.
bool FieldBinder::store(const QVariant& value)
{
    Field* f = field();
    if (!f || !editable())
        return false;
    m_storing = true;
    bool ok = true;
    try {
        f->setValue(value);
        m_refusal.clear();
    } catch (const Error& e) {
        m_refusal = e.message();
        ok = false;
    }
    m_storing = false;
    return ok;
}

// Stops at the first binder with a refusal: it shows the message, brings forward every tab page
// that holds the control, gives the control focus and returns false. It returns true when no
// binder has a refusal.
bool BoundBoxesHold(QWidget& window)
{
    for (FieldBinder* binder : window.findChildren<FieldBinder*>()) {
        if (binder->refusal().isEmpty())
            continue;
        ShowError(binder->refusal(), &window);
        // a box on a page not shown: that page comes forward first
        for (QWidget* w = &binder->control(); w && w != &window; w = w->parentWidget()) {
            // A QTabWidget keeps its pages in a stack widget of its own, so a page's tab widget is
            // the parent of the page's parent; the walk goes on outward, so nested tabs come
            // forward too.
            QWidget* stack = w->parentWidget();
            if (auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
                pages->setCurrentWidget(w);
        }
        binder->control().setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

namespace {

bool isDate(const Field* f)
{
    return f && (f->type() == FieldType::Date || f->type() == FieldType::DateTime);
}

class LineEditBinder : public FieldBinder {
public:
    LineEditBinder(QLineEdit& edit, DataSet& ds, const QString& name, bool masked)
        : FieldBinder(edit, ds, name), m_edit(edit), m_masked(masked)
    {
        const Field* f = field();
        if (!masked) {
            // Only unmasked boxes get a length limit or validator; an Alpha field of size 0 gets
            // no limit.
            if (f->type() == FieldType::Alpha && f->size() > 0)
                edit.setMaxLength(f->size());
            else if (f->type() == FieldType::Integer)
                // every digit typed stays in the box: a number too large is refused, not cut
                edit.setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9 ]*")), &edit));
            else if (f->type() == FieldType::Number)
                edit.setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("-?[0-9 ]*([.,][0-9]*)?")), &edit));
        }
        QObject::connect(&edit, &QLineEdit::textEdited, this, [this] { typed(); });
        refresh();
    }

protected:
    void show() override
    {
        const Field* f = field();
        if (!f)
            return;
        // A masked date box gets eight bare digits, year, month and day, and the mask lays them
        // out.
        if (m_masked && isDate(f)) {
            // The mask puts the digits in their places.
            const QDate d = f->asDate();
            m_edit.setText(d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString());
        } else {
            m_edit.setText(f->asString());
        }
    }

    void setEditable(bool on) override { m_edit.setReadOnly(!on); }

private:
    void typed()
    {
        const Field* f = field();
        if (!m_masked || !isDate(f)) {
            store(m_edit.text());
            return;
        }
        // A blank mask stores null, and a complete valid date is stored; a half-typed or
        // impossible date stores nothing, so the field keeps its last value until the date is
        // whole.
        const MaskedDate read = ReadMaskedDate(m_edit.text());
        if (read.blank)
            store(QVariant());
        else if (read.date.isValid())
            store(read.date);
    }

    QLineEdit& m_edit;
    bool m_masked;
};

class CheckBoxBinder : public FieldBinder {
public:
    CheckBoxBinder(QCheckBox& box, DataSet& ds, const QString& name) : FieldBinder(box, ds, name), m_box(box)
    {
        QObject::connect(&box, &QCheckBox::clicked, this, [this](bool checked) { storeTick(checked); });
        refresh();
    }

protected:
    void show() override
    {
        const Field* f = field();
        if (!f)
            return;
        m_box.setChecked(f->asBoolean());
        // On insert, a null field shown unticked is stored as unticked at once, so the new row
        // holds false or "N" rather than null.
        if (f->isNull() && inserting())
            storeTick(false);
    }
    void setEditable(bool on) override { m_box.setEnabled(on); }

private:
    void storeTick(bool checked)
    {
        const Field* f = field();
        if (!f)
            return;
        // A Logical field takes a boolean; any other field takes "I" for ticked and "N" for not.
        if (f->type() == FieldType::Logical)
            store(checked);
        else
            store(checked ? QStringLiteral("I") : QStringLiteral("N"));
    }

    QCheckBox& m_box;
};

class DateEditBinder : public FieldBinder {
public:
    DateEditBinder(QDateEdit& edit, DataSet& ds, const QString& name) : FieldBinder(edit, ds, name), m_edit(edit)
    {
        // QDateEdit shows the special value text at its minimum date, so the minimum stands for an
        // empty date; a single space is set only when the form gave no text of its own.
        if (edit.specialValueText().isEmpty())
            edit.setSpecialValueText(QStringLiteral(" "));
        QObject::connect(&edit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
            if (m_showing)
                return;
            // The minimum date, shown as the special text, is stored as null.
            store(d == m_edit.minimumDate() ? QVariant() : QVariant(d));
        });
        refresh();
    }

protected:
    void show() override
    {
        const Field* f = field();
        if (!f)
            return;
        const QDate d = f->asDate();
        // m_showing keeps the dateChanged fired by setDate from being stored back into the field.
        m_showing = true;
        m_edit.setDate(d.isValid() ? d : m_edit.minimumDate());
        m_showing = false;
    }
    void setEditable(bool on) override { m_edit.setReadOnly(!on); }

private:
    QDateEdit& m_edit;
    bool m_showing = false;
};

class TextEditBinder : public FieldBinder {
public:
    TextEditBinder(QPlainTextEdit& edit, DataSet& ds, const QString& name) : FieldBinder(edit, ds, name), m_edit(edit)
    {
        QObject::connect(&edit, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_showing)
                store(m_edit.toPlainText());
        });
        refresh();
    }

protected:
    void show() override
    {
        const Field* f = field();
        // Text equal to the field's value is left alone, so the box is not reset and textChanged
        // does not fire while the user types.
        if (!f || m_edit.toPlainText() == f->asString())
            return;
        m_showing = true;
        m_edit.setPlainText(f->asString());
        m_showing = false;
    }
    void setEditable(bool on) override { m_edit.setReadOnly(!on); }

private:
    QPlainTextEdit& m_edit;
    bool m_showing = false;
};

} // namespace

// The binder is owned by the control; the pointer returned needs no deleting.
FieldBinder* bindLineEdit(QLineEdit& edit, DataSet& dataSet, const QString& field)
{
    return new LineEditBinder(edit, dataSet, field, false);
}

FieldBinder* bindMaskedEdit(QLineEdit& edit, DataSet& dataSet, const QString& field)
{
    return new LineEditBinder(edit, dataSet, field, true);
}

FieldBinder* bindCheckBox(QCheckBox& box, DataSet& dataSet, const QString& field)
{
    return new CheckBoxBinder(box, dataSet, field);
}

FieldBinder* bindDateEdit(QDateEdit& edit, DataSet& dataSet, const QString& field)
{
    return new DateEditBinder(edit, dataSet, field);
}

FieldBinder* bindTextEdit(QPlainTextEdit& edit, DataSet& dataSet, const QString& field)
{
    return new TextEditBinder(edit, dataSet, field);
}

} // namespace zv
