#include "notes/noteeditor.h"

#include "base/error.h"
#include "ui/binders.h"
#include "ui/datepicker.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "store/table.h"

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
    setEnterAsTab(true);

    aElfogad = NewWindowAction(*this, "aElfogad", QStringLiteral("Elfogad"), QStringLiteral("Elfogad"),
                               {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                               "dialog-ok", QStyle::SP_DialogOkButton);
    aBezar = NewWindowAction(*this, "aBezar", QStringLiteral("Bezár"), QStringLiteral("Bezár"), {Qt::Key_Escape},
                             "window-close", QStyle::SP_DialogCloseButton);
    connect(aElfogad, &QAction::triggered, this, &Tfrm_Megjegyzes_Szerkeszt::store);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    ToolBar1 = NewCaptionToolBar(*this);
    AddActionGroups(*ToolBar1, {{aElfogad, aBezar}});

    Panel1 = NewHeaderPanel(*this, QStringLiteral("Panel1"), Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setText(QStringLiteral("  ") + memberName);

    dtpDatum = new OptionalDatePicker(this);
    dtpDatum->setObjectName(QStringLiteral("dtpDatum"));
    dtpDatum->setValue(notes.fieldByName(QStringLiteral("datum")).asDate());

    rovid = new QLineEdit(this);
    rovid->setObjectName(QStringLiteral("rovid"));
    bindLineEdit(*rovid, notes, QStringLiteral("rovid"));

    megjegyzes = new QPlainTextEdit(this);
    megjegyzes->setObjectName(QStringLiteral("megjegyzes"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(12);
    megjegyzes->setFont(mono);
    megjegyzes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bindTextEdit(*megjegyzes, notes, QStringLiteral("megjegyzes"));
    buildTextMenu();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(Panel1);
    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(8, 6, 8, 8);
    fields->setSpacing(2);
    const auto labelled = [this, fields](const QString& caption, QWidget* box, int stretch) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        fields->addWidget(label);
        fields->addWidget(box, stretch);
        fields->addSpacing(stretch ? 0 : 4);
    };
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dtpDatum);
    dateRow->addStretch();
    auto* dateLabel = new QLabel(QStringLiteral("dátum"), this);
    dateLabel->setBuddy(dtpDatum);
    fields->addWidget(dateLabel);
    fields->addLayout(dateRow);
    fields->addSpacing(4);
    labelled(QStringLiteral("rövid leírás"), rovid, 0);
    labelled(QStringLiteral("megjegyzés szövege"), megjegyzes, 1);
    column->addLayout(fields, 1);

    setTabOrder(dtpDatum, rovid);
    setTabOrder(rovid, megjegyzes);
    dtpDatum->setFocus();

    // The design size, or more when a larger font size needs it.
    applyFontSize();
    setFixedSize(QSize(465, 386).expandedTo(minimumSizeHint()));
}

void Tfrm_Megjegyzes_Szerkeszt::buildTextMenu()
{
    // The editing commands work in the text box only; elsewhere the keys belong to the box that
    // has the focus.
    const auto textAction = [this](const char* name, const QString& caption, QKeySequence::StandardKey key,
                                   const char* icon, QStyle::StandardPixmap fallback) {
        QAction* a = NewWindowAction(*megjegyzes, name, caption, caption, QKeySequence::keyBindings(key), icon,
                                     fallback);
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    aVisszavon = textAction("aVisszavon", QStringLiteral("Visszavon"), QKeySequence::Undo, "edit-undo",
                            QStyle::SP_ArrowBack);
    aKivag = textAction("aKivag", QStringLiteral("Kivág"), QKeySequence::Cut, "edit-cut", QStyle::SP_DialogDiscardButton);
    aMasol = textAction("aMasol", QStringLiteral("Másol"), QKeySequence::Copy, "edit-copy", QStyle::SP_FileIcon);
    aBeilleszt = textAction("aBeilleszt", QStringLiteral("Beilleszt"), QKeySequence::Paste, "edit-paste",
                            QStyle::SP_DialogApplyButton);
    connect(aVisszavon, &QAction::triggered, megjegyzes, &QPlainTextEdit::undo);
    connect(aKivag, &QAction::triggered, megjegyzes, &QPlainTextEdit::cut);
    connect(aMasol, &QAction::triggered, megjegyzes, &QPlainTextEdit::copy);
    connect(aBeilleszt, &QAction::triggered, megjegyzes, &QPlainTextEdit::paste);

    PopupMenu1 = new QMenu(megjegyzes);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AddActionGroups(*PopupMenu1, {{aVisszavon}, {aKivag, aMasol, aBeilleszt}, {aElfogad, aBezar}});
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool selected = megjegyzes->textCursor().hasSelection();
        aVisszavon->setEnabled(megjegyzes->document()->isUndoAvailable());
        aKivag->setEnabled(selected);
        aMasol->setEnabled(selected);
        aBeilleszt->setEnabled(megjegyzes->canPaste());
    });
    megjegyzes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(megjegyzes, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& at) { PopupMenu1->popup(megjegyzes->viewport()->mapToGlobal(at)); });
}

void Tfrm_Megjegyzes_Szerkeszt::store()
{
    try {
        m_notes.fieldByName(QStringLiteral("datum")).setValue(dtpDatum->value());
        m_notes.post();
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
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
