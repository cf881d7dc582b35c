// SPDX-License-Identifier: GPL-3.0-or-later
#include "membercommands.h"

#include "filter.h"
#include "mainwindow.h"
#include "memberdialog.h"
#include "search.h"

#include "report/gridprint.h"
#include "store/table.h"
#include "ui/datagrid.h"

#include <QAction>

namespace zv {

void InstallMemberCommands(Tfrm_Main& main)
{
    // Each command captures this table by reference, so the table must outlive the main window's
    // actions that call these lambdas.
    Table& members = main.Tbl();
    main.enableAction(QStringLiteral("aUj"), [&members] { AddMember(members); });
    main.enableAction(QStringLiteral("aSzerkeszt"), [&members] { EditMember(members); });
    main.enableAction(QStringLiteral("aTorol"), [&members] { DeleteMember(members); });
    main.enableAction(QStringLiteral("aKeres2"), [&members] { SearchMember(members); });
    // The filter action is made checkable before its command is connected, so SwitchMemberFilter
    // always receives an action that carries a checked state.
    QAction* filter = main.action(QStringLiteral("aSzakSzur"));
    filter->setCheckable(true);
    main.enableAction(QStringLiteral("aSzakSzur"), [&members, filter] { SwitchMemberFilter(members, *filter); });
    DataGrid& grid = main.grid();
    // The second argument separates the two print commands: true for aNyomtat, false for
    // aNyomtatKep, both titled "Lista".
    main.enableAction(QStringLiteral("aNyomtat"), [&grid] { PrintGrid(grid, true, QStringLiteral("Lista")); });
    main.enableAction(QStringLiteral("aNyomtatKep"), [&grid] { PrintGrid(grid, false, QStringLiteral("Lista")); });
}

} // namespace zv
