// SPDX-License-Identifier: GPL-3.0-or-later
#include "notes/noteswindow.h"

#include "printing/memberreports.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "notes/noteeditor.h"
#include "ui/binders.h"
#include "ui/datagrid.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "store/table.h"
#include "ui/language.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>

namespace zv {

namespace {

// Width of the grid's row indicator, frame and scroll bar, left out of the column shares.
constexpr int kGridChrome = 40;

const QString kNotesTable = QStringLiteral("ugyf_megj");

// The member's notes, limited by a bound filter to that member.
std::unique_ptr<Table> memberNotes(Database& db, int memberKey)
{
    auto notes = std::make_unique<Table>(db, kNotesTable);
    // The filter limits the data set to the member's notes, so the window lists and counts only
    // those.
    notes->setFilter(QStringLiteral("ugyfel=%1").arg(memberKey));
    notes->setFiltered(true);
    return notes;
}

// Starts a new note of the member, dated today, on the notes table.
void insertNote(Table& notes, int memberKey)
{
    // A failure after insert() cancels the row, so the table never stays in insert state with a
    // partly set note.
    notes.insert();
    try {
        notes.fieldByName(QStringLiteral("ugyfel")).setValue(memberKey);
        notes.fieldByName(QStringLiteral("datum")).setValue(today());
    } catch (const Error&) {
        notes.cancel();
        throw;
    }
}

} // namespace

Tfrm_Megjegyzes::Tfrm_Megjegyzes(Database& db, int memberKey, const QString& memberName, QWidget* parent)
    : ListWindow(QStringLiteral("frm_Megjegyzes"), QStringLiteral("Megjegyzések"), {439, 486}, parent),
      m_member(memberKey), m_memberName(memberName), m_tbl(memberNotes(db, memberKey))
{
    // Rows follow the index idx_datum_desc.
    m_tbl->setOrderIndex(QStringLiteral("idx_datum_desc"));

    makeActions({
        NewRowAction(aUj, [this] { newNote(); }),
        EditRowAction(aSzerkeszt, [this] { editNote(); }),
        DeleteRowAction(aTorol, [this] { deleteNote(); }),
        {&aNyomKep,
         "aNyomKep",
         QStringLiteral("Nyom.kép"),
         QStringLiteral("Nyomtatási kép"),
         {QKeySequence(Qt::CTRL | Qt::Key_K)},
         "document-print-preview",
         QStyle::SP_FileDialogContentsView,
         {}},
        PrintAction(aNyomtat, [this] { PrintNotes(m_tbl->database(), m_member); }),
        CloseAction(aBezar, [this] { reject(); }),
    });
    aNyomKep->setEnabled(false);

    addToolBar({{aUj, aSzerkeszt, aTorol}, {aNyomtat}, {aBezar}}, 53);

    header = addHeaderPanel(Qt::AlignLeft | Qt::AlignVCenter);
    header->setText(QStringLiteral("  ") + memberName);
    KeepOutOfLanguageFile(*header);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    // The grid is created inside the splitter, and the note text is shown under it.
    addGrid({{aUj, aSzerkeszt, aTorol}, {aNyomKep, aNyomtat}, {aBezar}}, splitter);
    grid->setDataSet(m_tbl.get(), {{QStringLiteral("datum"), QStringLiteral("dátum")},
                                   {QStringLiteral("rovid"), QStringLiteral("rövid leírás")}});
    grid->setColumnShares({0.25, 0.75}, kGridChrome);
    connect(grid, &QAbstractItemView::doubleClicked, aSzerkeszt, &QAction::trigger);

    noteText = NewMemoBox(*splitter, QStringLiteral("DBMemo1"));
    // The text box shows the text of the note under the grid's cursor.
    bindTextEdit(*noteText, *m_tbl, QStringLiteral("megjegyzes"));
    splitter->addWidget(grid);
    splitter->addWidget(noteText);
    // The grid gets 3 parts of the height and the text 2 parts.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    addToColumn(*splitter, 1);

    addStatusBar(*m_tbl);
    ApplyLanguage(*this);
    HookOwnerDrawMenus(*this);
}

Tfrm_Megjegyzes::~Tfrm_Megjegyzes() = default;

// Opening is kept out of the constructor; ShowMemberNotes calls this through its first RunModal
// callback.
void Tfrm_Megjegyzes::openTable()
{
    m_tbl->open();
}

void Tfrm_Megjegyzes::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // This runs only for a show the program asks for, not a spontaneous one from the window
        // system.
        HighlightGridColumn(*grid, 0);
        grid->setFocus();
    }
    Dialog::showEvent(event);
}

void Tfrm_Megjegyzes::newNote()
{
    insertNote(*m_tbl, m_member);
    runEditor();
}

void Tfrm_Megjegyzes::editNote()
{
    if (m_tbl->isEmpty())
        return;
    try {
        // edit() fails when the row was deleted or locked elsewhere. The table is refreshed so the
        // grid shows what is stored, and the error is rethrown.
        m_tbl->edit();
    } catch (const Error&) {
        m_tbl->refresh(); // gone or locked: the list shows what is stored now
        throw;
    }
    runEditor();
}

void Tfrm_Megjegyzes::runEditor()
{
    // A false result means the editor has already cancelled the row; the refresh then reloads any
    // note another copy changed.
    if (!RunNoteEditor(*m_tbl, m_memberName))
        m_tbl->refresh(); // a note another copy deleted or changed meanwhile shows as it is now
}

void Tfrm_Megjegyzes::deleteNote()
{
    if (m_tbl->isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    try {
        m_tbl->remove();
    } catch (const Error&) {
        m_tbl->refresh();
        throw;
    }
}

void ShowMemberNotes(Database& db, int memberKey, const QString& memberName)
{
    RunModal<Tfrm_Megjegyzes>([](Tfrm_Megjegyzes& w) { w.openTable(); }, [](Tfrm_Megjegyzes&) {}, db, memberKey,
                              memberName);
}

bool AddMemberNote(Database& db, int memberKey, const QString& memberName)
{
    // A data set of its own, open for this one note.
    const std::unique_ptr<Table> notes = memberNotes(db, memberKey);
    notes->setOrderFields(kNotesTable);
    notes->open();
    // The note is started dated today, then handed to the editor, which stores it or cancels it.
    insertNote(*notes, memberKey);
    return RunNoteEditor(*notes, memberName);
}

} // namespace zv
