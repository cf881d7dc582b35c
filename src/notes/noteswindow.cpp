#include "notes/noteswindow.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "notes/noteeditor.h"
#include "ui/binders.h"
#include "ui/datagrid.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "store/table.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace zv {

namespace {

// Width of the grid's row indicator, frame and scroll bar, left out of the column shares.
constexpr int kGridChrome = 40;

const QString kNotesTable = QStringLiteral("ugyf_megj");

// The member's notes, limited by a bound filter to that member.
std::unique_ptr<Table> memberNotes(Database& db, int memberKey)
{
    auto notes = std::make_unique<Table>(db, kNotesTable);
    notes->setFilter(QStringLiteral("ugyfel=%1").arg(memberKey));
    notes->setFiltered(true);
    return notes;
}

// Starts a new note of the member, dated today, on the notes table.
void insertNote(Table& notes, int memberKey)
{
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
    : Dialog(QStringLiteral("frm_Megjegyzes"), Place::Bounds, parent), m_member(memberKey),
      m_memberName(memberName), m_tbl(memberNotes(db, memberKey))
{
    setWindowTitle(QStringLiteral("Megjegyzések"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(439, 486);
    m_tbl->setOrderIndex(QStringLiteral("idx_datum_desc"));

    aUj = NewWindowAction(*this, "aUj", QStringLiteral("Új"), QStringLiteral("Új"), {Qt::Key_Insert},
                          "document-new", QStyle::SP_FileIcon);
    aSzerkeszt = NewWindowAction(*this, "aSzerkeszt", QStringLiteral("Szerkeszt"), QStringLiteral("Szerkeszt"),
                                 {Qt::Key_F2}, "document-properties", QStyle::SP_FileDialogDetailedView);
    aTorol = NewWindowAction(*this, "aTorol", QStringLiteral("Töröl"), QStringLiteral("Töröl"),
                             {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, "edit-delete", QStyle::SP_TrashIcon);
    aNyomKep = NewWindowAction(*this, "aNyomKep", QStringLiteral("Nyom.kép"), QStringLiteral("Nyomtatási kép"),
                               {QKeySequence(Qt::CTRL | Qt::Key_K)}, "document-print-preview",
                               QStyle::SP_FileDialogContentsView);
    aNyomKep->setEnabled(false);
    aNyomtat = NewWindowAction(*this, "aNyomtat", QStringLiteral("Nyomtat"), QStringLiteral("Nyomtat"),
                               {QKeySequence(Qt::CTRL | Qt::Key_P)}, "document-print", QStyle::SP_FileIcon);
    aNyomtat->setEnabled(false); // until the notes report is connected
    aBezar = NewWindowAction(*this, "aBezar", QStringLiteral("Bezár"), QStringLiteral("Bezár"), {Qt::Key_Escape},
                             "window-close", QStyle::SP_DialogCloseButton);
    ConnectCommand(*aUj, *this, [this] { newNote(); });
    ConnectCommand(*aSzerkeszt, *this, [this] { editNote(); });
    ConnectCommand(*aTorol, *this, [this] { deleteNote(); });
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolBar1 = NewCaptionToolBar(*this);
    AddActionGroups(*ToolBar1, {{aUj, aSzerkeszt, aTorol}, {aNyomtat}, {aBezar}});
    SetToolButtonWidth(*ToolBar1, 53);
    column->addWidget(ToolBar1);

    Panel1 = NewHeaderPanel(*this, QStringLiteral("Panel1"), Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setText(QStringLiteral("  ") + memberName);
    column->addWidget(Panel1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    DBGrid1 = new DataGrid(Splitter1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(m_tbl.get(), {{QStringLiteral("datum"), QStringLiteral("dátum")},
                                      {QStringLiteral("rovid"), QStringLiteral("rövid leírás")}});
    DBGrid1->setColumnShares({0.25, 0.75}, kGridChrome);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, aSzerkeszt, &QAction::trigger);
    PopupMenu1 = NewGridPopupMenu(*DBGrid1);
    AddActionGroups(*PopupMenu1, {{aUj, aSzerkeszt, aTorol}, {aNyomKep, aNyomtat}, {aBezar}});

    DBMemo1 = new QPlainTextEdit(Splitter1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(12);
    DBMemo1->setFont(mono);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bindTextEdit(*DBMemo1, *m_tbl, QStringLiteral("megjegyzes"));
    Splitter1->addWidget(DBGrid1);
    Splitter1->addWidget(DBMemo1);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    column->addWidget(Splitter1, 1);

    StatusBar1 = NewStatusBar(*this, StatusPanels);
    column->addWidget(StatusBar1);
    ShowRecordCounter(*m_tbl, *StatusPanels[0]);
}

Tfrm_Megjegyzes::~Tfrm_Megjegyzes() = default;

void Tfrm_Megjegyzes::openTable()
{
    m_tbl->open();
}

void Tfrm_Megjegyzes::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        HighlightGridColumn(*DBGrid1, 0);
        DBGrid1->setFocus();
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
    m_tbl->edit();
    runEditor();
}

void Tfrm_Megjegyzes::runEditor()
{
    if (!RunNoteEditor(*m_tbl, m_memberName))
        m_tbl->refresh(); // a note another copy deleted or changed meanwhile shows as it is now
}

void Tfrm_Megjegyzes::deleteNote()
{
    if (m_tbl->isEmpty())
        return;
    if (AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        m_tbl->remove();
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
    insertNote(*notes, memberKey);
    return RunNoteEditor(*notes, memberName);
}

} // namespace zv
