// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small club with unpaid fee items for the bank statement tests, on both back ends.
#include "fees/feetest.h"
#include "support/errorof.h"

#include "exchange/bankstatement.h"

namespace zv::test {

// On top of FeeTest: one fee kind and five members numbered 42, 7, 123, 124 and 300. Kiss has
// unpaid items of 3000, 3000 and 5000 and one item for 202312 that is paid, with voucher P1. The
// two Szabó members differ only by a double space in the name, and account HU77 is tied to Tóth.
class BankTest : public OnBothBackends<FeeTest> {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        if (IsSkipped())
            return;
        kind = addFeeKind(QStringLiteral("Tagdíj"), 1, 3000);
        kiss = addMember(QStringLiteral("Kiss Péter"), QStringLiteral("I"), 42);
        kiss1 = addItem(kiss, kind, QStringLiteral("202401"), 3000, QStringLiteral("N"));
        kiss2 = addItem(kiss, kind, QStringLiteral("202402"), 3000, QStringLiteral("N"));
        kiss3 = addItem(kiss, kind, QStringLiteral("202403"), 5000, QStringLiteral("N"));
        // This paid item gives the account tests a row with a payment date and a voucher, ahead of
        // the unpaid months.
        addItem(kiss, kind, QStringLiteral("202312"), 3000, QStringLiteral("I"), QDate(2023, 12, 5),
                QStringLiteral("P1"));
        nagy = addMember(QStringLiteral("Nagy Anna"), QStringLiteral("I"), 7);
        nagy1 = addItem(nagy, kind, QStringLiteral("202403"), 4000, QStringLiteral("N"));
        szabo1 = addMember(QStringLiteral("Szabó Éva"), QStringLiteral("I"), 123);
        szabo1Item = addItem(szabo1, kind, QStringLiteral("202403"), 2000, QStringLiteral("N"));
        // The double space makes a second member whose name folds to the same text as szabo1,
        // which is what the matching cases about one name need.
        szabo2 = addMember(QStringLiteral("Szabó  Éva"), QStringLiteral("I"), 124);
        szabo2Item = addItem(szabo2, kind, QStringLiteral("202403"), 2500, QStringLiteral("N"));
        toth = addMember(QStringLiteral("Tóth Gábor"), QStringLiteral("I"), 300);
        toth1 = addItem(toth, kind, QStringLiteral("202403"), 6000, QStringLiteral("N"));
        // The bankszamla row is what lets an entry from account HU77 match Tóth by account.
        db.exec(QStringLiteral("INSERT INTO bankszamla (szamlaszam, ugyfel) VALUES ('HU77', :u)"),
                {{QStringLiteral("u"), toth}});
    }

    // Builds an entry booked on a fixed date in the club's currency. The amount is given in
    // forints and stored in cents, so 3000 becomes 300000.
    static BankEntry entry(const QString& reference, qint64 forints, const QString& name, const QString& message,
                           const QString& account = {})
    {
        BankEntry e;
        e.reference = reference;
        e.booked = QDate(2024, 3, 20);
        e.cents = forints * 100;
        e.currency = kClubCurrency;
        e.payerName = name;
        e.payerAccount = account;
        e.message = message;
        return e;
    }

    // Ids of the rows SetUp adds; they stay 0 until SetUp runs.
    int kind = 0;
    int kiss = 0, kiss1 = 0, kiss2 = 0, kiss3 = 0;
    int nagy = 0, nagy1 = 0;
    int szabo1 = 0, szabo1Item = 0, szabo2 = 0, szabo2Item = 0;
    int toth = 0, toth1 = 0;
};

} // namespace zv::test
