// SPDX-License-Identifier: GPL-3.0-or-later
#include "fees/feewindow.h"

#include "ui/windowparts.h"
#include "ui/datagrid.h"
#include "store/schema.h"
#include "store/table.h"
#include "ui/language.h"

#include <QLabel>
#include <QShowEvent>

namespace zv {

FeeWindow::FeeWindow(const QString& name, const QString& caption, QSize size, Database& db, const QString& table,
                     int memberKey, const QString& filter, QWidget* parent)
    : ListWindow(name, caption, size, parent), m_member(memberKey),
      m_feeKinds(std::make_unique<Table>(db, QStringLiteral("fiztip"))), m_tbl(std::make_unique<Table>(db, table))
{
    // The fee-kind lookup is attached to the member's table before ordering and filtering, so the
    // looked-up fiztip_nev field exists for the grid columns and labels that a derived window
    // sets.
    setupFeeKindLookup(*m_tbl, *m_feeKinds);
    m_tbl->setOrderFields(table);
    m_tbl->setFilter(filter);
    m_tbl->setFiltered(true);

    addToolBar();
    header = addHeaderPanel();
    KeepOutOfLanguageFile(*header); // the member's name
    addGrid();
    addStatusBar(*m_tbl);
}

FeeWindow::~FeeWindow() = default;

void FeeWindow::openTable()
{
    // The lookup table is opened first, then the member's rows that look into it.
    m_feeKinds->open();
    m_tbl->open();
}

void FeeWindow::showEvent(QShowEvent* event)
{
    // Only on a show the program causes (not one the window system sends, such as restoring) is
    // the first column highlighted and the focus put on the grid.
    if (!event->spontaneous()) {
        HighlightGridColumn(*grid, 0);
        grid->setFocus();
    }
    Dialog::showEvent(event);
}

} // namespace zv
