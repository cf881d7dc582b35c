// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of the main window: one table with every action's name, caption, hint,
// shortcut, category and picture, and the menus and tool bars built from it.
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace zv {

// Creates every action of the table as a child of `owner` (object name, caption, hint as status
// and tool tip, shortcut, property "category", picture). All start enabled.
QList<QAction*> CreateMainActions(QWidget* owner);

// The main menu: top-level menus "Tagok" .. "Súgó" filled from the actions of `owner`.
void BuildMainMenu(QMenuBar& bar, QWidget& owner);
// The grid's context menu.
void BuildGridMenu(QMenu& menu, QWidget& owner);
// The small tool bar without captions.
void BuildSmallToolBar(QToolBar& bar, QWidget& owner);
// The main tool bar with captions; "Díjak", "Csatolt..." and "Nyomtat" open their menus.
void BuildMainToolBar(QToolBar& bar, QWidget& owner);

} // namespace zv
