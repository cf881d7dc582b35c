// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/printingcommands.h"

#include "base/appcontext.h"
#include "fees/feeitems.h"
#include "fees/payments.h"
#include "masterdata/masterdata.h"
#include "printing/addressreports.h"
#include "printing/dymodialog.h"
#include "printing/memberreports.h"
#include "printing/paymentreports.h"
#include "store/table.h"
#include "ui/commandhost.h"
#include "ui/inputdialogs.h"

namespace zv {

namespace {

// Asks the period (a month back from today to today) and prints it unless cancelled.
void withPeriod(const std::function<void(const QDate&, const QDate&)>& print)
{
    // The entries start from the period PaymentListPeriod gives for today. AskPeriod may change
    // both dates in place, and print receives the edited values.
    auto [from, to] = PaymentListPeriod(today());
    if (AskPeriod(from, to))
        print(from, to);
}

} // namespace

void InstallPrintingCommands(CommandHost& host)
{
    Database& db = host.database();
    host.enableAction(QStringLiteral("aTeljes"),
                      [&host] { PrintMemberList(host.memberTable(), host.database(), app().FilterSection); });
    host.enableAction(QStringLiteral("aNyomtatA"), [&host] { PrintMemberSheets(host.memberTable(), host.database()); });
    host.enableAction(QStringLiteral("aNyomMegjegyzes"),
                      [&host] { PrintNotes(host.database(), host.currentMemberKey()); });

    host.enableAction(QStringLiteral("aNyomBefizet1"), [&db] {
        // -1 selects all members.
        withPeriod([&](const QDate& from, const QDate& to) { PrintPayments(db, -1, from, to); });
    });
    host.enableAction(QStringLiteral("aNyomEgyFiz"), [&host, &db] {
        // The current member key is read when the period is confirmed, not when the command is
        // installed.
        withPeriod([&](const QDate& from, const QDate& to) { PrintPayments(db, host.currentMemberKey(), from, to); });
    });
    host.enableAction(QStringLiteral("aNyomEgyJogcim"), [&db] {
        withPeriod([&](const QDate& from, const QDate& to) {
            int months = 0, amount = 0;
            bool occasional = false;
            // The dialog's other outputs are discarded. A -1 result means no kind was chosen, and
            // then nothing is printed.
            const int kind = ShowFeeKinds(db, -1, true, months, amount, occasional);
            if (kind != -1)
                PrintPaymentsByTitle(db, kind, from, to);
        });
    });
    host.enableAction(QStringLiteral("aNyomJogcim2"), [&db] {
        // -1 prints every fee kind, each as its own group.
        withPeriod([&](const QDate& from, const QDate& to) { PrintPaymentsByTitle(db, -1, from, to); });
    });
    host.enableAction(QStringLiteral("aNyomAdatFiz"),
                      [&host, &db] { PrintMemberSheetWithFees(db, host.currentMemberKey(), QStringLiteral("N")); });
    host.enableAction(QStringLiteral("aNyomAdatFiz2"),
                      [&host, &db] { PrintMemberSheetWithFees(db, host.currentMemberKey(), QStringLiteral("X")); });
    host.enableAction(QStringLiteral("aHatralek"), [&db] { PrintArrears(db); });
    host.enableAction(QStringLiteral("aCimke"), [&host, &db] {
        QString name;
        double top = 0, side = 0, height = 0;
        int columns = 0;
        // Prints only when the dialog is confirmed and returns a non-empty layout name; the layout
        // values are passed in the order columns, height, side, top.
        if (ShowLabelLayouts(db, QString(), true, name, top, side, height, columns) && !name.isEmpty())
            PrintLabelSheet(host.memberTable(), {columns, height, side, top});
    });
    host.enableAction(QStringLiteral("aBoritekCimke"), [&host, &db] { PrintEnvelope(db, host.currentMemberKey()); });
    host.enableAction(QStringLiteral("aDymo"), [&host, &db] {
        // A key of 0 means there is no current member, and then the dialog is not shown.
        if (const int member = host.currentMemberKey())
            ShowDymoDialog(db, member);
    });
    // The payments window's print goes through the same PrintPayments path; the first argument is
    // ignored.
    SetPaymentListPrinter(
        [&db](int, int memberKey, const QDate& from, const QDate& to) { PrintPayments(db, memberKey, from, to); });
}

} // namespace zv
