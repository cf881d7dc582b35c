#include "fees/feewindow.h"

#include "ui/windowparts.h"
#include "ui/datagrid.h"
#include "store/schema.h"
#include "store/table.h"
#include "ui/language.h"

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
    toolBar = NewCaptionToolBar(*this);
    column->addWidget(toolBar);
    header = NewHeaderPanel(*this, QStringLiteral("Panel1"), Qt::AlignRight | Qt::AlignVCenter);
    KeepOutOfLanguageFile(*header); // the member's name
    column->addWidget(header);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    gridMenu = NewGridPopupMenu(*grid);
    column->addWidget(grid, 1);
    statusBar = NewStatusBar(*this, statusPanels);
    column->addWidget(statusBar);
    ShowRecordCounter(*m_tbl, *statusPanels[0]);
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
        HighlightGridColumn(*grid, 0);
        grid->setFocus();
    }
    Dialog::showEvent(event);
}

} // namespace zv
