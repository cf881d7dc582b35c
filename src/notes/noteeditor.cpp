// SPDX-License-Identifier: GPL-3.0-or-later
#include "notes/noteeditor.h"

#include "base/error.h"
#include "ui/binders.h"
#include "ui/datepicker.h"
#include "ui/messageboxes.h"
#include "ui/windowactions.h"
#include "ui/windowparts.h"
#include "store/table.h"
#include "ui/language.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace zv {

Tfrm_Megjegyzes_Szerkeszt::Tfrm_Megjegyzes_Szerkeszt(Table& notes, const QString& memberName, QWidget* parent)
    : Dialog(QStringLiteral("frm_Megjegyzes_Szerkeszt"), Place::Position, parent), m_notes(notes)
{
    setWindowTitle(QStringLiteral("Megjegyzés szerkesztés"));
    // Enter moves to the next box, like Tab.
    setEnterAsTab(true);

    // Accepting needs Ctrl+Return or Ctrl+Enter (keypad), because a plain Enter already moves
    // between boxes. Its handler is empty; store is connected separately below.
    MakeWindowActions(*this, {
                                 {&aElfogad,
                                  "aElfogad",
                                  QStringLiteral("Elfogad"),
                                  QStringLiteral("Elfogad"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                                  "dialog-ok",
                                  QStyle::SP_DialogOkButton,
                                  {}},
                                 CloseAction(aBezar, [this] { reject(); }),
                             });
    connect(aElfogad, &QAction::triggered, this, &Tfrm_Megjegyzes_Szerkeszt::store);

    toolBar = NewCaptionToolBar(*this);
    AddActionGroups(*toolBar, {{aElfogad, aBezar}});

    header = NewHeaderPanel(*this, QStringLiteral("Panel1"), Qt::AlignLeft | Qt::AlignVCenter);
    header->setText(QStringLiteral("  ") + memberName);
    // The member's name is data, so it is kept out of the translations.
    KeepOutOfLanguageFile(*header);

    datePicker = new OptionalDatePicker(this);
    datePicker->setObjectName(QStringLiteral("dtpDatum"));
    // The picker is loaded only once and is not bound to the field, so a changed date reaches the
    // row only in store().
    datePicker->setValue(notes.fieldByName(QStringLiteral("datum")).asDate());

    titleBox = new QLineEdit(this);
    titleBox->setObjectName(QStringLiteral("rovid"));
    // The title and the text are bound, so typing goes straight into the row's fields.
    bindLineEdit(*titleBox, notes, QStringLiteral("rovid"));

    textBox = NewMemoBox(*this, QStringLiteral("megjegyzes"));
    bindTextEdit(*textBox, notes, QStringLiteral("megjegyzes"));
    buildTextMenu();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toolBar);
    column->addWidget(header);
    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(8, 6, 8, 8);
    fields->setSpacing(2);
    // Each box under its label; the picker keeps its own width.
    int labels = 0;
    // Each label gets the next name (Label1, Label2, Label3) and is made the box's buddy. Only the
    // text box has a stretch of 1, so it takes all extra height; each fixed-height box is followed
    // by 4 pixels of space.
    const auto labelled = [&](const QString& caption, QWidget* box, int stretch) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label%1").arg(++labels));
        label->setBuddy(box);
        fields->addWidget(label);
        fields->addWidget(box, stretch, box == datePicker ? Qt::AlignLeft : Qt::Alignment());
        fields->addSpacing(stretch ? 0 : 4);
    };
    labelled(QStringLiteral("dátum"), datePicker, 0);
    labelled(QStringLiteral("rövid leírás"), titleBox, 0);
    labelled(QStringLiteral("megjegyzés szövege"), textBox, 1);
    column->addLayout(fields, 1);

    // Tab runs from the date to the title, then to the text.
    setTabOrder(datePicker, titleBox);
    setTabOrder(titleBox, textBox);
    datePicker->setFocus();

    // The design size, or more when a larger font size needs it.
    ApplyLanguage(*this);
    // The font size is applied before sizing, so minimumSizeHint reflects it. For example, a hint
    // of 500×350 gives a fixed size of 500×386.
    applyFontSize();
    setFixedSize(QSize(465, 386).expandedTo(minimumSizeHint()));
}

void Tfrm_Megjegyzes_Szerkeszt::buildTextMenu()
{
    // The editing commands work in the text box only; elsewhere the keys belong to the box that
    // has the focus.
    const auto textAction = [this](const char* name, const QString& caption, QKeySequence::StandardKey key,
                                   const char* icon, QStyle::StandardPixmap fallback) {
        // The actions belong to the text box rather than the dialog.
        QAction* a = NewWindowAction(*textBox, name, caption, caption, QKeySequence::keyBindings(key), icon, fallback);
        // With WidgetShortcut, the keys fire only while the text box has focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    aVisszavon = textAction("aVisszavon", QStringLiteral("Visszavon"), QKeySequence::Undo, "edit-undo",
                            QStyle::SP_ArrowBack);
    aKivag = textAction("aKivag", QStringLiteral("Kivág"), QKeySequence::Cut, "edit-cut",
                        QStyle::SP_DialogDiscardButton);
    aMasol = textAction("aMasol", QStringLiteral("Másol"), QKeySequence::Copy, "edit-copy", QStyle::SP_FileIcon);
    aBeilleszt = textAction("aBeilleszt", QStringLiteral("Beilleszt"), QKeySequence::Paste, "edit-paste",
                            QStyle::SP_DialogApplyButton);
    connect(aVisszavon, &QAction::triggered, textBox, &QPlainTextEdit::undo);
    connect(aKivag, &QAction::triggered, textBox, &QPlainTextEdit::cut);
    connect(aMasol, &QAction::triggered, textBox, &QPlainTextEdit::copy);
    connect(aBeilleszt, &QAction::triggered, textBox, &QPlainTextEdit::paste);

    textMenu = new QMenu(textBox);
    textMenu->setObjectName(QStringLiteral("PopupMenu1"));
    AddActionGroups(*textMenu, {{aVisszavon}, {aKivag, aMasol, aBeilleszt}, {aElfogad, aBezar}});
    // Enablement is worked out each time the menu opens: undo only with undo history, cut and copy
    // only with a selection, paste only when the box can paste.
    connect(textMenu, &QMenu::aboutToShow, this, [this] {
        const bool selected = textBox->textCursor().hasSelection();
        aVisszavon->setEnabled(textBox->document()->isUndoAvailable());
        aKivag->setEnabled(selected);
        aMasol->setEnabled(selected);
        aBeilleszt->setEnabled(textBox->canPaste());
    });
    textBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped from the viewport to screen
    // coordinates.
    connect(textBox, &QWidget::customContextMenuRequested, textMenu,
            [this](const QPoint& at) { textMenu->popup(textBox->viewport()->mapToGlobal(at)); });
}

void Tfrm_Megjegyzes_Szerkeszt::store()
{
    try {
        // The date is written only now because the picker is not bound to the row.
        m_notes.fieldByName(QStringLiteral("datum")).setValue(datePicker->value());
        m_notes.post();
    } catch (const Error& e) {
        // On failure the dialog stays open with everything typed, and the row stays in insert or
        // edit state.
        ShowError(e.message(), this);
        return;
    }
    // The dialog is accepted only after a successful post, so "stored" means the row was written.
    accept();
}

bool RunNoteEditor(Table& notes, const QString& memberName)
{
    const auto nothing = [](Tfrm_Megjegyzes_Szerkeszt&) {};
    const bool stored = RunModal<Tfrm_Megjegyzes_Szerkeszt>(nothing, nothing, notes, memberName);
    if (!stored)
        notes.cancel();
    return stored;
}

} // namespace zv
