#include "fees/feewindow.h"

#include "ui/windowparts.h"
#include "ui/datagrid.h"
#include "store/schema.h"
#include "store/table.h"

#include <QLabel>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace zv {

FeeWindow::FeeWindow(const QString& name, const QString& caption, QSize size, Database& db,
                     const QString& table, int memberKey, const QString& filter, QWidget* parent)
    : Dialog(name, Place::Bounds, parent), m_member(memberKey),
      m_feeKinds(std::make_unique<Table>(db, QStringLiteral("fiztip"))),
      m_tbl(std::make_unique<Table>(db, table))
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(size);

    setupFeeKindLookup(*m_tbl, *m_feeKinds);
    m_tbl->setOrderFields(table);
    m_tbl->setFilter(filter);
    m_tbl->setFiltered(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolBar1 = NewCaptionToolBar(*this);
    column->addWidget(ToolBar1);
    Panel1 = NewHeaderPanel(*this, QStringLiteral("Panel1"), Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(Panel1);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    PopupMenu1 = NewGridPopupMenu(*DBGrid1);
    column->addWidget(DBGrid1, 1);
    StatusBar1 = NewStatusBar(*this, StatusPanels);
    column->addWidget(StatusBar1);
    ShowRecordCounter(*m_tbl, *StatusPanels[0]);
}

FeeWindow::~FeeWindow() = default;

void FeeWindow::openTable()
{
    m_feeKinds->open();
    m_tbl->open();
}

void FeeWindow::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        HighlightGridColumn(*DBGrid1, 0);
        DBGrid1->setFocus();
    }
    Dialog::showEvent(event);
}

} // namespace zv
