// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame of a window that lists one data set: a column without margins holding a caption
// tool bar "ToolBar1", a header, the list "DBGrid1" with its context menu "PopupMenu1", and a
// status bar "StatusBar1" whose first panel counts the records. A window adds the parts in the
// order it shows them; the header is the window's own (a label panel, a panel with a search box,
// a panel of boxes), so each window declares it with its own type.
#include "ui/dialog.h"
#include "ui/windowactions.h"

#include <QList>
#include <QSize>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QVBoxLayout;

namespace zv {

class DataGrid;
class DataSet;

class ListWindow : public Dialog {
    Q_OBJECT
public:
    QToolBar* toolBar = nullptr;     // ToolBar1
    DataGrid* grid = nullptr;        // DBGrid1
    QStatusBar* statusBar = nullptr; // StatusBar1
    QList<QLabel*> statusPanels;     // 0: record counter
    QMenu* gridMenu = nullptr;       // PopupMenu1

protected:
    // A resizable, maximizable window `name` with `caption`, `size` by design.
    ListWindow(const QString& name, const QString& caption, QSize size, QWidget* parent);

    // The window's actions, made from the table (MakeWindowActions).
    void makeActions(const QList<WindowAction>& table);
    // The tool bar with the groups of actions; a `buttonWidth` above 0 widens every button to it.
    void addToolBar(const QList<QList<QAction*>>& groups = {}, int buttonWidth = 0);
    // The header panel "Panel1" in the header font, aligned as told.
    QLabel* addHeaderPanel(Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    // Any other part (a header of the window's own, a splitter) at its place in the column.
    void addToColumn(QWidget& part, int stretch = 0);
    // The list and its context menu with the groups of actions. The list takes the column's
    // free height, or stands in `holder` (a splitter that shares it) when given.
    void addGrid(const QList<QList<QAction*>>& menuGroups = {}, QWidget* holder = nullptr);
    // The status bar with panels of the given widths; the first counts the records of `counted`.
    void addStatusBar(const DataSet& counted, const QList<int>& panelWidths = {77, 50});

private:
    QVBoxLayout* m_column;
};

} // namespace zv
