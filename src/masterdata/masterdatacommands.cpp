// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdatacommands.h"

#include "masterdata.h"

#include "ui/commandhost.h"

namespace zv {

// The member list shows type and section names through lookups: after a master-data window
// they are read again, so renamed or deleted rows show at once.
void InstallMasterDataCommands(CommandHost& host)
{
    Database& db = host.database();
    host.enableAction(QStringLiteral("aTorzsTipus"), [&host, &db] {
        ShowTypes(db, -1, false);
        host.refreshMemberList();
    });
    host.enableAction(QStringLiteral("aTorzsSzakosztaly"), [&host, &db] {
        ShowSections(db, -1, false);
        host.refreshMemberList();
    });
    host.enableAction(QStringLiteral("aTorzsJogcim"), [&db] {
        int months = 0, amount = 0;
        bool occasional = false;
        ShowFeeKinds(db, -1, false, months, amount, occasional);
    });
    host.enableAction(QStringLiteral("aTorzsCimke"), [&db] {
        QString name;
        double top = 0, side = 0, height = 0;
        int columns = 0;
        ShowLabelLayouts(db, QString(), false, name, top, side, height, columns);
    });
}

} // namespace zv
