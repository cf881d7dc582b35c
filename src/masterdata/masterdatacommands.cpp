#include "masterdatacommands.h"

#include "masterdata.h"

#include "data/table.h"
#include "members/mainwindow.h"

namespace zv {

namespace {

// The member list shows type and section names through lookups: after a master-data window
// they are read again, so renamed or deleted rows show at once.
void refreshMemberLookups(Tfrm_Main& main)
{
    main.TblTip().refresh();
    main.TblSzak().refresh();
    main.Tbl().refresh();
}

} // namespace

void InstallMasterDataCommands(Tfrm_Main& main)
{
    Database& db = main.database();
    main.enableAction(QStringLiteral("aTorzsTipus"), [&main, &db] {
        ShowTypes(db, -1, false);
        refreshMemberLookups(main);
    });
    main.enableAction(QStringLiteral("aTorzsSzakosztaly"), [&main, &db] {
        ShowSections(db, -1, false);
        refreshMemberLookups(main);
    });
    main.enableAction(QStringLiteral("aTorzsJogcim"), [&db] {
        int months = 0, amount = 0;
        bool occasional = false;
        ShowFeeKinds(db, -1, false, months, amount, occasional);
    });
    main.enableAction(QStringLiteral("aTorzsCimke"), [&db] {
        QString name;
        double top = 0, side = 0, height = 0;
        int columns = 0;
        ShowLabelLayouts(db, QString(), false, name, top, side, height, columns);
    });
}

} // namespace zv
