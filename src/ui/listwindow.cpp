// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/listwindow.h"

#include "ui/datagrid.h"
#include "ui/windowparts.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace zv {

ListWindow::ListWindow(const QString& name, const QString& caption, QSize size, QWidget* parent)
    : Dialog(name, Place::Bounds, parent), m_column(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(size);
    // With no margins or spacing, the tool bar, header, list and status bar touch one another and
    // the window's edges.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

void ListWindow::makeActions(const QList<WindowAction>& table)
{
    MakeWindowActions(*this, table);
}

void ListWindow::addToolBar(const QList<QList<QAction*>>& groups, int buttonWidth)
{
    toolBar = NewCaptionToolBar(*this);
    AddActionGroups(*toolBar, groups);
    if (buttonWidth > 0)
        SetToolButtonWidth(*toolBar, buttonWidth);
    m_column->addWidget(toolBar);
}

QLabel* ListWindow::addHeaderPanel(Qt::Alignment alignment)
{
    QLabel* panel = NewHeaderPanel(*this, QStringLiteral("Panel1"), alignment);
    m_column->addWidget(panel);
    return panel;
}

void ListWindow::addToColumn(QWidget& part, int stretch)
{
    m_column->addWidget(&part, stretch);
}

void ListWindow::addGrid(const QList<QList<QAction*>>& menuGroups, QWidget* holder)
{
    // With a holder, the grid is its child and is not added to the column; the caller places the
    // holder, for example with addToColumn.
    grid = new DataGrid(holder ? holder : this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    gridMenu = NewGridPopupMenu(*grid);
    AddActionGroups(*gridMenu, menuGroups);
    if (!holder)
        m_column->addWidget(grid, 1);
}

void ListWindow::addStatusBar(const DataSet& counted, const QList<int>& panelWidths)
{
    // NewStatusBar fills statusPanels, so panel 0 exists only when at least one width is given.
    statusBar = NewStatusBar(*this, statusPanels, panelWidths);
    m_column->addWidget(statusBar);
    ShowRecordCounter(counted, *statusPanels[0]);
}

} // namespace zv
