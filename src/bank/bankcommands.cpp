// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/bankcommands.h"

#include "bank/memberaccount.h"
#include "bank/statementreview.h"
#include "fees/feecommands.h"
#include "fees/payments.h"
#include "store/table.h"
#include "ui/commandhost.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowprogress.h"

#include <QProgressBar>
#include <QWidget>

namespace zv {

void InstallBankCommands(CommandHost& host)
{
    // Registers the same import for use outside this menu, such as the payments window, with the
    // caller's database and owner window.
    SetStatementImporter([](Database& db, QWidget* owner) { ImportBankStatement(db, owner); });
    host.enableAction(QStringLiteral("aBankKivonat"),
                      [&host] { ImportBankStatement(host.database(), &host.hostWindow()); });
    host.enableAction(QStringLiteral("aFolyoszamla"), [&host] {
        int key = 0;
        // CurrentMember fills key from the member table's current row; when it gives none, the
        // command does nothing.
        if (!CurrentMember(host, key))
            return;
        Table& members = host.memberTable();
        // The name and membership number come from the row the member table currently stands on,
        // which is the same row whose key was read above.
        ShowMemberAccount(host.database(), key, members.fieldByName(QStringLiteral("Ugyfel_nev")).asString(),
                          members.fieldByName(QStringLiteral("Sorszam")).value());
    });
    host.enableAction(QStringLiteral("aFolyoszamlaKivonatok"), [&host] {
        FileDialogRequest request;
        request.title = QStringLiteral("Folyószámla kivonatok mappája");
        const QString folder = AskFolder(request, &host.hostWindow());
        // An empty answer means the folder dialog was cancelled, so nothing is written.
        if (folder.isEmpty())
            return;
        const bool mail = AskYesNo(
            QStringLiteral("Elküldjük a kivonatokat a levelezőprogrammal a tagok e-mail címére?"),
            QStringLiteral("Folyószámla kivonatok"), &host.hostWindow());
        // Ties the host's progress bar to the run for as long as the statements are being written.
        const WindowProgress run(&host.progressBar(), WindowProgress::Input::Processed);
        const AccountStatements done = WriteAccountStatements(host.database(), folder, mail, run.progress());
        QString message = QStringLiteral("%1 kivonat elkészült.").arg(done.written);
        if (mail)
            message += QStringLiteral("\n%1 levél átadva a levelezőprogramnak.").arg(done.mailed);
        // At most the first 20 unmailed members are listed; with 25 of them, 20 lines and a
        // closing "..." are shown.
        if (!done.notMailed.isEmpty())
            message += QStringLiteral("\nNem ment levél (nincs használható e-mail cím):\n")
                       + done.notMailed.mid(0, 20).join(u'\n')
                       + (done.notMailed.size() > 20 ? QStringLiteral("\n...") : QString());
        ShowInfo(message, &host.hostWindow());
    });
}

} // namespace zv
