// SPDX-License-Identifier: GPL-3.0-or-later
#include "notes/documents.h"

#include "report/gridprint.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "store/table.h"
#include "ui/language.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QUrl>

namespace zv {

namespace {

// Width of the grid's row indicator, frame and scroll bar, left out of the column shares.
constexpr int kGridChrome = 40;

// Asks the database directly rather than the filtered data set, so entries stored by another copy
// of the program are counted too; any count above zero means the member already has an entry with
// exactly this path.
bool isAttached(Database& db, int memberKey, const QString& path)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM megj WHERE ugyfel = :u AND doknev = :d"),
                     {{QStringLiteral("u"), memberKey}, {QStringLiteral("d"), path}})
               .toInt()
           > 0;
}

} // namespace

QString DocumentShortName(const QString& path)
{
    // Takes the later of the last "/" and the last "\", so mixed separators work: "a/b\c.doc" has
    // "/" at 1 and "\" at 3, giving "c.doc". With neither present, lastIndexOf gives -1 and mid(0)
    // returns the whole path. A path ending in a separator gives an empty name.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

void AttachDocument(Table& documents, int memberKey, const QString& path)
{
    // A cut path would name another file.
    const int room = documents.fieldByName(QStringLiteral("doknev")).size();
    // The comparison is in characters against the field's declared size, so an over-long path is
    // refused before anything is stored.
    if (path.size() > room)
        throw Error(QStringLiteral("A dokumentum útvonala túl hosszú (%1 karakter, legfeljebb %2 tárolható), "
                                   "ezért nem csatolható:\n%3")
                        .arg(path.size())
                        .arg(room)
                        .arg(path));
    // Both refusals come before insert(), so a refused path leaves the data set in browse state.
    if (isAttached(documents.database(), memberKey, path))
        throw Error(QStringLiteral("Ez a dokumentum már csatolva van ehhez a taghoz."));
    documents.insert();
    // From insert() on, any failure must end in cancel(), or the data set would stay in insert
    // state with a half-filled row.
    try {
        documents.fieldByName(QStringLiteral("ugyfel")).setValue(memberKey);
        documents.fieldByName(QStringLiteral("doknev")).setValue(path);
        documents.fieldByName(QStringLiteral("doknev_rovid")).setValue(DocumentShortName(path));
        documents.fieldByName(QStringLiteral("datum")).setValue(today());
        documents.post();
    } catch (const Error&) {
        // Cancelled first, so the data set is back in browse state before the database is asked
        // again.
        documents.cancel();
        // another copy may have attached it meanwhile
        if (isAttached(documents.database(), memberKey, path))
            throw Error(QStringLiteral("Ez a dokumentum már csatolva van ehhez a taghoz."));
        // No duplicate was found, so the store failed for another reason and that error goes up
        // unchanged.
        throw;
    }
}

void OpenDocument(const QString& path)
{
    const QFileInfo file(path);
    // An empty path is refused with the same message as a missing file.
    if (path.isEmpty() || !file.exists())
        throw Error(QStringLiteral("A dokumentum nem található (áthelyezték vagy törölték?):\n%1").arg(path));
    // absoluteFilePath resolves a relative path against the working directory. openUrl returns
    // false when the desktop cannot open the file, and that case is reported too.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        throw Error(QStringLiteral("A dokumentumot nem sikerült megnyitni:\n%1").arg(path));
}

Tfrm_Megj::Tfrm_Megj(Database& db, int memberKey, const QString& memberName, QWidget* parent)
    : ListWindow(QStringLiteral("frm_Megj"), QStringLiteral("Csatolt dokumentumok"), {561, 416}, parent),
      m_member(memberKey), m_tbl(std::make_unique<Table>(db, QStringLiteral("megj")))
{
    // The window's rows are only this member's entries, sorted by path within the member.
    m_tbl->setOrderFields(QStringLiteral("ugyfel;doknev"));
    m_tbl->setFilter(QStringLiteral("ugyfel=%1").arg(memberKey));
    m_tbl->setFiltered(true);

    makeActions({
        NewRowAction(
            aUj, [this] { attach(); }, QStringLiteral("Új dokumentum")),
        DeleteRowAction(aTorol, [this] { remove(); }),
        {&aMegnyit,
         "aMegnyit",
         QStringLiteral("Megnyit"),
         QStringLiteral("Megnyit"),
         {Qt::Key_F5},
         "document-open",
         QStyle::SP_DialogOpenButton,
         [this] { open(); }},
        PrintAction(aNyomtat, [this] { PrintGrid(*grid, false, windowTitle()); }),
        CloseAction(aBezar, [this] { reject(); }),
    });

    header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    auto* panelRow = new QHBoxLayout(header);
    panelRow->setContentsMargins(4, 4, 4, 4);
    memberBox = new QLineEdit(memberName, header);
    memberBox->setObjectName(QStringLiteral("DBEdit1"));
    memberBox->setFont(HeaderFont());
    memberBox->setReadOnly(true);
    // NoFocus keeps the name box out of the Tab order, so focus goes between the grid and the
    // actions.
    memberBox->setFocusPolicy(Qt::NoFocus);
    // A name longer than the box shows its beginning.
    memberBox->setCursorPosition(0);
    panelRow->addWidget(memberBox);
    addToColumn(*header);

    addToolBar({{aUj, aTorol}, {aNyomtat}, {aMegnyit}, {aBezar}}, 81);

    addGrid({{aUj, aTorol}, {aMegnyit}, {aBezar}});
    // The grid shows only the short name and the date; the full path goes to status panel 1
    // through showPath.
    grid->setDataSet(m_tbl.get(), {{QStringLiteral("doknev_rovid"), QStringLiteral("rövid név")},
                                   {QStringLiteral("datum"), QStringLiteral("dátum")}});
    // The remaining width, after kGridChrome pixels are set aside, is split 75 to 25 between the
    // name and the date.
    grid->setColumnShares({0.75, 0.25}, kGridChrome);
    // there is nothing to edit in an entry; a double-click opens its document
    connect(grid, &QAbstractItemView::doubleClicked, aMegnyit, &QAction::trigger);

    addStatusBar(*m_tbl, {77, 333, 50});
    // Both signals update the path, so the status bar follows both cursor moves and changes to the
    // row set, such as an insert, a delete or a refresh.
    connect(m_tbl.get(), &DataSet::afterScroll, this, &Tfrm_Megj::showPath);
    connect(m_tbl.get(), &DataSet::rowsChanged, this, &Tfrm_Megj::showPath);
    // Opened last, once the grid and the status bar are bound to it.
    m_tbl->open();
    ApplyLanguage(*this);
    HookOwnerDrawMenus(*this);
}

Tfrm_Megj::~Tfrm_Megj() = default;

void Tfrm_Megj::showEvent(QShowEvent* event)
{
    // Only a show the program asks for moves the focus to the grid; a spontaneous show from the
    // window system, such as restoring the window, keeps the focus where it was.
    if (!event->spontaneous())
        grid->setFocus();
    Dialog::showEvent(event);
}

QString Tfrm_Megj::currentPath() const
{
    // An empty table gives an empty path, which open() and remove() treat as "no entry".
    return m_tbl->isEmpty() ? QString() : m_tbl->fieldByName(QStringLiteral("doknev")).asString();
}

void Tfrm_Megj::showPath()
{
    statusPanels[1]->setText(currentPath());
}

void Tfrm_Megj::attach()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Dokumentum csatolás");
    request.filters = {QStringLiteral("Minden file (*)")};
    const QString path = AskOpenFile(request, this);
    // An empty path means the file dialog was cancelled, and nothing is attached.
    if (!path.isEmpty())
        AttachDocument(*m_tbl, m_member, path);
}

void Tfrm_Megj::open()
{
    if (const QString path = currentPath(); !path.isEmpty())
        OpenDocument(path);
}

void Tfrm_Megj::remove()
{
    if (currentPath().isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("Valóban töröljem a bejegyzést?"), QStringLiteral("Megerősítés"), this))
        return;
    try {
        // Only the entry row is deleted; the file it names is left where it is.
        m_tbl->remove();
    } catch (const Error&) {
        // Refreshed before the error is rethrown, so the grid no longer shows a row that another
        // copy removed or changed.
        m_tbl->refresh(); // another copy removed or changed it: the list shows what is stored now
        throw;
    }
}

void ShowMemberDocuments(Database& db, int memberKey, const QString& memberName)
{
    // Both callbacks are empty because the constructor has already opened the table.
    RunModal<Tfrm_Megj>([](Tfrm_Megj&) {}, [](Tfrm_Megj&) {}, db, memberKey, memberName);
}

} // namespace zv
