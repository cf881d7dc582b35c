// SPDX-License-Identifier: GPL-3.0-or-later
#include "inputdialogs.h"

#include "base/appcontext.h"
#include "editmask.h"
#include "base/screenutil.h"
#include "base/textutil.h"
#include "ui/language.h"

#include "ui/datepicker.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zv {

namespace {

// The bottom row shared by the three dialogs: the picture at the left, then "OK" and "Mégsem".
QHBoxLayout* newButtonRow(Dialog* dialog, const QString& picture, bool okIsDefault)
{
    // The row itself is returned without a parent and is owned by the layout it is added to, while
    // both buttons are children of the dialog. "OK" accepts and the other button rejects, so
    // RunModal sees the dialog's result.
    auto* row = new QHBoxLayout;
    row->addWidget(NewDialogPicture(dialog, picture, QStyle::SP_MessageBoxQuestion));
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("bOk"));
    // With true, Enter confirms the dialog. The period dialog passes false so that Enter stays
    // free for setEnterAsTab and moves to the next date.
    ok->setDefault(okIsDefault);
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), dialog);
    cancel->setObjectName(QStringLiteral("bMegsem"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QDateEdit* newDatePicker(Dialog* dialog, const char* name)
{
    auto* edit = new DatePicker(dialog);
    // Both date dialogs name their first picker eAlso, and each dialog keeps its own name space of
    // children.
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A date picker cannot show "no date"; today stands in for it.
QDate orToday(const QDate& date)
{
    // An invalid date, such as a default-constructed QDate, becomes today. After OK the caller
    // then receives today rather than "no date".
    return date.isValid() ? date : today();
}

// Multiply, then divide rounding to the nearest integer (the dialog-unit arithmetic).
int mulDiv(int a, int b, int c)
{
    // Adding c/2 before the integer division rounds to the nearest integer. For example,
    // mulDiv(164, 7, 4) = (1148 + 2) / 4 = 287, and mulDiv(8, 16, 8) = (128 + 4) / 8 = 16.
    return (a * b + c / 2) / c;
}

} // namespace

Tfrm_InpStr::Tfrm_InpStr(QWidget* parent) : Dialog(QStringLiteral("frm_InpStr"), Place::Position, parent)
{
    promptLabel = new QLabel(this);
    promptLabel->setObjectName(QStringLiteral("Label1"));
    textBox = new QLineEdit(this);
    textBox->setObjectName(QStringLiteral("Edit1"));
    textBox->setMinimumWidth(280);
    // With the buddy set, the label's mnemonic would focus the edit. AskText doubles every "&", so
    // no mnemonic is left.
    promptLabel->setBuddy(textBox);
    // This fires on every change, including the program's own setText, so an initial value is
    // folded too.
    connect(textBox, &QLineEdit::textChanged, this, &Tfrm_InpStr::foldEdit);

    auto* layout = new QVBoxLayout(this);
    // The window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(promptLabel);
    layout->addWidget(textBox);
    layout->addSpacing(8);
    layout->addLayout(newButtonRow(this, QStringLiteral("accessories-text-editor"), true));
}

void Tfrm_InpStr::setFoldToUpper(bool on)
{
    m_foldToUpper = on;
    // The current text is folded at once. AskText sets this mode before the value, so the value's
    // textChanged is folded as well.
    foldEdit();
}

void Tfrm_InpStr::foldEdit()
{
    if (!m_foldToUpper)
        return;
    const QString folded = FoldForSearch(textBox->text());
    // The text is replaced only when folding changed it, which ends the recursion through
    // textChanged.
    if (folded != textBox->text())
        textBox->setText(folded); // comes back here once, with nothing left to fold
    // The caret goes to the end on every change, even when nothing was folded, so typing in the
    // middle jumps to the end in this mode.
    textBox->setCursorPosition(textBox->text().size());
}

Tfrm_Datumbe::Tfrm_Datumbe(QWidget* parent) : Dialog(QStringLiteral("frm_Datumbe"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Dátum megadása"));
    datePicker = newDatePicker(this, "eAlso");

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(datePicker);
    layout->addSpacing(8);
    layout->addLayout(newButtonRow(this, QStringLiteral("x-office-calendar"), true));
    // With always true, the language file is read or exported on every creation. AskDate sets a
    // non-empty caption afterwards, so the caller's caption wins over the file's.
    ApplyLanguage(*this, true);
}

Tfrm_Idoszak::Tfrm_Idoszak(QWidget* parent) : Dialog(QStringLiteral("frm_Idoszak"), Place::Position, parent)
{
    setWindowTitle(QStringLiteral("Időszak megadása"));
    // Enter moves focus between the dates. The button row below is built without a default button
    // to match this.
    setEnterAsTab(true);
    fromDate = newDatePicker(this, "eAlso");
    toDate = newDatePicker(this, "eFelso");

    auto* grid = new QGridLayout;
    auto* fromLabel = new QLabel(QStringLiteral("Kezdő dátum:"), this);
    fromLabel->setObjectName(QStringLiteral("Label1"));
    fromLabel->setBuddy(fromDate);
    auto* toLabel = new QLabel(QStringLiteral("Záró dátum:"), this);
    toLabel->setObjectName(QStringLiteral("Label2"));
    toLabel->setBuddy(toDate);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(fromDate, 0, 1);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(toDate, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(newButtonRow(this, QStringLiteral("x-office-calendar"), false));
}

// The dialog has no layout; every child is placed by absolute geometry. Horizontal units are
// quarters of the average character width, vertical units are eighths of its height. With cx 7 and
// cy 16: left 14, width 287, label top 16, buttons 88x28 at x 67 and 161, and a window 315 wide.
// The second lambda reads the edit back by its name Edit1.
bool InputMasked(const QString& caption, const QString& prompt, const QString& mask, QString& value)
{
    // Built at call time in dialog units of the window font, like the system's input query.
    return RunModal<Dialog>(
        [&](Dialog& box) {
            box.setWindowTitle(caption);
            box.applyFontSize();
            const QSize unit = AverageCharSize(box.font());
            const int cx = unit.width(), cy = unit.height();
            const int left = mulDiv(8, cx, 4);
            const int width = mulDiv(164, cx, 4);

            auto* label = new QLabel(prompt, &box);
            label->setObjectName(QStringLiteral("Label1"));
            label->setWordWrap(true);
            // The prompt is measured wrapped at the edit's width, with a generous height limit.
            // The label gets exactly the wrapped size, which may be narrower than the edit.
            const QRect text = QFontMetrics(box.font())
                                   .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, prompt);
            label->setGeometry(left, mulDiv(8, cy, 8), text.width(), text.height());

            auto* edit = new QLineEdit(&box);
            edit->setObjectName(QStringLiteral("Edit1"));
            edit->setMaxLength(255);
            // The mask is applied before the value, so the value is entered through the mask.
            ApplyEditMask(*edit, mask);
            edit->setText(value);
            // Showing puts the caret at the first blank of a mask; select once the box is up.
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            // QRect::bottom() is the last row of the label, so +1 is the row just under it; the
            // edit starts 5 pixels below that.
            edit->setGeometry(left, label->geometry().bottom() + 1 + 5, width, edit->sizeHint().height());

            // The buttons start 15 pixels under the edit.
            const int buttonTop = edit->geometry().bottom() + 1 + 15;
            const QSize buttonSize(mulDiv(50, cx, 4), mulDiv(14, cy, 8));
            auto* ok = new QPushButton(QStringLiteral("OK"), &box);
            ok->setObjectName(QStringLiteral("bOk"));
            ok->setDefault(true);
            ok->setGeometry(QRect(QPoint(mulDiv(38, cx, 4), buttonTop), buttonSize));
            auto* cancel = new QPushButton(QStringLiteral("Mégsem"), &box);
            cancel->setObjectName(QStringLiteral("bMegsem"));
            cancel->setGeometry(QRect(QPoint(mulDiv(92, cx, 4), buttonTop), buttonSize));
            QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
            QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);

            // The window is 180 dialog units wide and ends 13 pixels below the buttons.
            box.setFixedSize(mulDiv(180, cx, 4), buttonTop + buttonSize.height() + 13);
            edit->setFocus();
        },
        [&](Dialog& box) { value = box.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(); }, QString(),
        Dialog::Place::Centred);
}

bool AskText(const QString& caption, const QString& prompt, QString& value, QChar passwordChar, bool normalCase)
{
    return RunModal<Tfrm_InpStr>(
        [&](Tfrm_InpStr& f) {
            f.setWindowTitle(caption);
            // the prompt may show a folder or an address: shown exactly, never as a mnemonic or markup
            f.promptLabel->setTextFormat(Qt::PlainText);
            // Together with PlainText, doubling "&" shows a literal ampersand, and no character of
            // the prompt is read as markup or a mnemonic.
            f.promptLabel->setText(QString(prompt).replace(u'&', QStringLiteral("&&")));
            if (!passwordChar.isNull()) {
                f.textBox->setEchoMode(QLineEdit::Password);
                // The style sheet property takes the character's code point as a number.
                f.textBox->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(passwordChar.unicode()));
            }
            // Fold mode is set before the text, so a normalCase of false folds the incoming value
            // through textChanged.
            f.setFoldToUpper(!normalCase);
            f.textBox->setText(value);
        },
        [&](Tfrm_InpStr& f) { value = f.textBox->text(); });
}

bool AskDate(QDate& date, const QString& caption)
{
    return RunModal<Tfrm_Datumbe>(
        [&](Tfrm_Datumbe& f) {
            // An empty caption leaves whatever title the dialog already has.
            if (!caption.isEmpty())
                f.setWindowTitle(caption);
            f.datePicker->setDate(orToday(date));
        },
        [&](Tfrm_Datumbe& f) { date = f.datePicker->date(); });
}

bool AskPeriod(QDate& from, QDate& to)
{
    return RunModal<Tfrm_Idoszak>(
        [&](Tfrm_Idoszak& f) {
            // Each date is set independently; no relation between from and to is enforced here or
            // on reading back.
            f.fromDate->setDate(orToday(from));
            f.toDate->setDate(orToday(to));
        },
        [&](Tfrm_Idoszak& f) {
            from = f.fromDate->date();
            to = f.toDate->date();
        });
}

} // namespace zv
