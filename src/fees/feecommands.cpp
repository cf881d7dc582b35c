// SPDX-License-Identifier: GPL-3.0-or-later
#include "fees/feecommands.h"

#include "base/appcontext.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "store/table.h"
#include "fees/feeassignments.h"
#include "fees/feegeneration.h"
#include "fees/payments.h"
#include "ui/commandhost.h"
#include "ui/windowprogress.h"

namespace zv {

// An inactive member table or a record number of 0 counts as no current member; then an error is
// shown and key is left unchanged.
bool CurrentMember(CommandHost& host, int& key)
{
    Table& members = host.memberTable();
    if (!members.isActive() || members.recNo() == 0) {
        ShowError(QStringLiteral("Nincs kiválasztott tag."), &host.hostWindow());
        return false;
    }
    key = host.currentMemberKey();
    return true;
}

void RunFeeGeneration(CommandHost& host)
{
    // The prompt starts from the current month as six digits, year then month.
    QString month = today().toString(QStringLiteral("yyyyMM"));
    if (!AskText(QStringLiteral("Tagdíj generálás"), QStringLiteral("Add meg az időszakot \"ééééhh\" formában"), month,
                 QChar(), false))
        return;
    FeeGenerationResult result;
    {
        // repainted a few times a second rather than at every row
        const WindowProgress run(&host.progressBar(), WindowProgress::Input::Waiting, nullptr, 100);
        result = GenerateFees(host.database(), month, run.progress());
    }
    const QString message = FeeGenerationMessage(host.database(), month, result);
    // An empty message means nothing to report, so no box appears.
    if (!message.isEmpty())
        ShowError(message, &host.hostWindow());
}

void InstallFeeCommands(CommandHost& host)
{
    // Each command captures host by reference, so host must outlive the installed actions.
    host.enableAction(QStringLiteral("aTagsagidij"), [&host] {
        int key = 0;
        if (CurrentMember(host, key))
            ShowMemberFees(host.database(), key);
    });
    host.enableAction(QStringLiteral("aGeneral"), [&host] { RunFeeGeneration(host); });
    host.enableAction(QStringLiteral("aTagdijFizet"), [&host] {
        int key = 0;
        if (!CurrentMember(host, key))
            return;
        Table& members = host.memberTable();
        // The payments window also gets the current member's name and Sorszam value from the list
        // row.
        ShowPayments(host.database(), key, members.fieldByName(QStringLiteral("Ugyfel_nev")).asString(),
                     members.fieldByName(QStringLiteral("Sorszam")).value());
    });
}

} // namespace zv
