#include "exchangeui/exchangecommands.h"

#include "exchangeui/delimitedexport.h"

#include "store/table.h"
#include "ui/commandhost.h"

namespace zv {

void InstallExchangeCommands(CommandHost& host)
{
    host.enableAction(QStringLiteral("aExcelbe"),
                      [&host] { ShowDelimitedExport(host.memberTable(), QStringLiteral("Zelvanor.csv")); });
}

} // namespace zv
