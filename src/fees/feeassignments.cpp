#include "fees/feeassignments.h"

#include "app/appcontext.h"
#include "app/error.h"
#include "app/inputdialogs.h"
#include "app/messageboxes.h"
#include "data/datagrid.h"
#include "data/schema.h"
#include "data/table.h"
#include "fees/feewindowparts.h"
#include "masterdata/masterdata.h"

#include <QAction>
#include <QEvent>
#include <QShowEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace zv {

namespace {

// Row indicator, frame and scroll bar, left out of the column shares.
constexpr int kGridChrome = 40;
constexpr std::array<double, 4> kColumnShares{0.55, 0.15, 0.15, 0.15};

} // namespace

void AddFeeAssignment(Table& assignments, int member, int feeKind, int months, int amount,
                      const QString& dueMonth)
{
    try {
        assignments.insert();
        assignments.fieldByName(QStringLiteral("ugyfel")).setValue(member);
        assignments.fieldByName(QStringLiteral("fiztip")).setValue(feeKind);
        assignments.fieldByName(QStringLiteral("honap")).setValue(months);
        assignments.fieldByName(QStringLiteral("dij")).setValue(double(amount));
        assignments.fieldByName(QStringLiteral("esedekes")).setValue(dueMonth);
        assignments.post();
    } catch (const Error&) {
        assignments.cancel();
        throw;
    }
}

Tfrm_Tagdijak::Tfrm_Tagdijak(Database& db, int memberKey, QWidget* parent)
    : Dialog(QStringLiteral("frm_Tagdijak"), Place::Bounds, parent), m_db(db), m_member(memberKey),
      m_feeKinds(std::make_unique<Table>(db, QStringLiteral("fiztip"))),
      m_tbl(std::make_unique<Table>(db, QStringLiteral("ugyfel_fiztip")))
{
    setWindowTitle(QStringLiteral("Taghoz rendelt díjak"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(533, 342);

    setupFeeKindLookup(*m_tbl, *m_feeKinds);
    m_tbl->setOrderFields(QStringLiteral("ugyfel_fiztip"));
    m_tbl->setFilter(QStringLiteral("ugyfel=%1").arg(memberKey));
    m_tbl->setFiltered(true);
    m_tbl->fieldByName(QStringLiteral("fiztip_nev")).setDisplayLabel(QStringLiteral("jogcím"));
    m_tbl->fieldByName(QStringLiteral("honap")).setDisplayLabel(QStringLiteral("hónap"));
    m_tbl->fieldByName(QStringLiteral("dij")).setDisplayLabel(QStringLiteral("díj"));
    m_tbl->fieldByName(QStringLiteral("esedekes")).setDisplayLabel(QStringLiteral("esedékes"));
    connect(m_tbl.get(), &DataSet::afterScroll, this, &Tfrm_Tagdijak::showCounter);
    connect(m_tbl.get(), &DataSet::rowsChanged, this, &Tfrm_Tagdijak::showCounter);

    aUj = NewWindowAction(*this, "aUj", QStringLiteral("Új díj hozzáadás"), QStringLiteral("Új díj"),
                          {Qt::Key_Insert}, "document-new", QStyle::SP_FileIcon);
    aTorol = NewWindowAction(*this, "aTorol", QStringLiteral("Töröl"), QStringLiteral("Töröl"),
                             {QKeySequence(Qt::CTRL | Qt::Key_Delete)}, "edit-delete", QStyle::SP_TrashIcon);
    aBezar = NewWindowAction(*this, "aBezar", QStringLiteral("Bezár"), QStringLiteral("Bezár"),
                             {Qt::Key_Escape}, "window-close", QStyle::SP_DialogCloseButton);
    connect(aUj, &QAction::triggered, this, &Tfrm_Tagdijak::addAssignment);
    connect(aTorol, &QAction::triggered, this, &Tfrm_Tagdijak::deleteAssignment);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolBar1 = NewCaptionToolBar(*this);
    AddActionGroups(*ToolBar1, {{aUj, aTorol}, {aBezar}});
    column->addWidget(ToolBar1);

    Panel1 = new QLabel(QStringLiteral("Taghoz rendelt díjak  "), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFont(HeaderFont());
    Panel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setMinimumHeight(30);
    column->addWidget(Panel1);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(m_tbl.get(), {{QStringLiteral("fiztip_nev"), QStringLiteral("jogcím"), 254},
                                      {QStringLiteral("honap"), QStringLiteral("hónap"), 77},
                                      {QStringLiteral("dij"), QStringLiteral("díj"), 77},
                                      {QStringLiteral("esedekes"), QStringLiteral("esedékes"), 77}});
    DBGrid1->installEventFilter(this);
    PopupMenu1 = new QMenu(DBGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AddActionGroups(*PopupMenu1, {{aUj, aTorol}, {aBezar}});
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    column->addWidget(DBGrid1, 1);

    StatusBar1 = NewStatusBar(*this, StatusPanels);
    column->addWidget(StatusBar1);
}

Tfrm_Tagdijak::~Tfrm_Tagdijak() = default;

void Tfrm_Tagdijak::openTable()
{
    m_feeKinds->open();
    m_tbl->open();
}

void Tfrm_Tagdijak::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        HighlightGridColumn(*DBGrid1, 0);
        fitColumns();
        DBGrid1->setFocus();
    }
    Dialog::showEvent(event);
}

bool Tfrm_Tagdijak::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::Resize)
        fitColumns();
    return Dialog::eventFilter(watched, event);
}

void Tfrm_Tagdijak::fitColumns()
{
    const int rest = DBGrid1->width() - kGridChrome;
    for (size_t i = 0; i < kColumnShares.size(); ++i)
        DBGrid1->setColumnWidth(int(i), int(std::lround(rest * kColumnShares[i])));
}

void Tfrm_Tagdijak::showCounter()
{
    StatusPanels[0]->setText(QStringLiteral("%1 / %2").arg(m_tbl->recordCount()).arg(m_tbl->recNo()));
}

void Tfrm_Tagdijak::addAssignment()
{
    int months = 0, amount = 0;
    bool occasional = false;
    try {
        const int kind = ShowFeeKinds(m_db, -1, true, months, amount, occasional);
        if (kind < 0)
            return;
        QString due = today().toString(QStringLiteral("yyyyMM"));
        if (!AskText(QStringLiteral("Esedékes"),
                     QStringLiteral("Add meg az esedékes hónapot \"ééééhh\" formában"), due))
            return;
        AddFeeAssignment(*m_tbl, m_member, kind, months, amount, due);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

void Tfrm_Tagdijak::deleteAssignment()
{
    if (!AskYesNo(QStringLiteral("Valóban töröljem a díjat?"), QStringLiteral("Megerősítés"), this))
        return;
    try {
        m_tbl->remove();
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

void ShowMemberFees(Database& db, int memberKey)
{
    RunModal<Tfrm_Tagdijak>([](Tfrm_Tagdijak& w) { w.openTable(); }, [](Tfrm_Tagdijak&) {}, db, memberKey);
}

} // namespace zv
