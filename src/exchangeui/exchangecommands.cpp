// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeui/exchangecommands.h"

#include "exchange/newsletter.h"
#include "exchange/programstart.h"
#include "exchangeui/delimitedexport.h"
#include "exchangeui/htmlexport.h"
#include "exchangeui/memberimportwindow.h"

#include "base/appcontext.h"
#include "store/schema.h"
#include "store/table.h"
#include "ui/commandhost.h"
#include "ui/messageboxes.h"

#include <QDir>
#include <QFileInfo>

namespace zv {

// Each action's lambda keeps a reference to host, so host must outlive the actions it enables. The
// member export offers memberViewFields() in that order. The HTML export passes an empty subtitle.
void InstallExchangeCommands(CommandHost& host)
{
    host.enableAction(QStringLiteral("aExcelbe"), [&host] {
        ShowDelimitedExport(host.memberTable(), QStringLiteral("Zelvanor.csv"), memberViewFields());
    });
    host.enableAction(QStringLiteral("aHtml"),
                      [&host] { GridToHtml(host.memberGrid(), QStringLiteral("Tagsági lista"), QString()); });
    host.enableAction(QStringLiteral("aImport"), [&host] { ShowMemberImport(host.database(), host.memberTable()); });
    host.enableAction(QStringLiteral("aHirlevel"),
                      [&host] { GenerateNewsletterTable(host.database(), &host.hostWindow()); });
}

// Declining the first question leaves the address table untouched. Declining the second comes
// after the table has already been refilled, so the new content stays and only the program start
// is skipped. A program path that is not an existing file and a failed start each get their own
// error message.
void GenerateNewsletterTable(Database& db, QWidget* owner)
{
    if (!AskYesNo(QStringLiteral("Az előzőleg legyűjtött e-mail adatok törlődnek. Folytatja?"),
                  QStringLiteral("Megerősítés"), owner))
        return;
    const NewsletterFill fill = FillNewsletterTable(db);
    if (!AskYesNo(QString::number(fill.moved)
                      + QStringLiteral(" E-Mail cím hozzáadása kész. Indítsam a Hírlevél programot?"),
                  QStringLiteral("Kérdés"), owner))
        return;
    const QString program = NewsletterProgramPath();
    const QString shown = QDir::toNativeSeparators(program);
    if (!QFileInfo(program).isFile())
        ShowError(QStringLiteral("A Hírlevél program nem található: %1").arg(shown), owner);
    else if (!StartProgram(program, {}, app().ProgramFolder))
        ShowError(QStringLiteral("A Hírlevél program nem indítható: %1").arg(shown), owner);
}

} // namespace zv
