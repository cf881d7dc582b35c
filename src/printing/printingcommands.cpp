#include "printing/printingcommands.h"

#include "base/appcontext.h"
#include "printing/memberreports.h"
#include "store/table.h"
#include "ui/commandhost.h"

namespace zv {

void InstallPrintingCommands(CommandHost& host)
{
    host.enableAction(QStringLiteral("aTeljes"), [&host] {
        PrintMemberList(host.memberTable(), host.database(), app().FilterSection);
    });
    host.enableAction(QStringLiteral("aNyomtatA"), [&host] { PrintMemberSheets(host.memberTable(), host.database()); });
    host.enableAction(QStringLiteral("aNyomMegjegyzes"), [&host] { PrintNotes(host.database(), host.currentMemberKey()); });
}

} // namespace zv
