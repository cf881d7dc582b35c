// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/statementpayments.h"

#include "base/error.h"
#include "fees/feeitems.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table.h"

namespace zv {

namespace {

// ReceiptOfEntry keeps only this many leading characters of an entry's reference, so a
// 30-character reference becomes the receipt number of its first 25.
constexpr int kReceiptSize = 25; // dijfizet.bizonylat

// The throw leaves AcceptStatementPayments before its commit is reached. The message names the
// entry by reference, booking date and amount, gives the reason, and adds that nothing changed.
[[noreturn]] void refuseEntry(const BankEntry& entry, const QString& why)
{
    throw Error(
        QStringLiteral("A kivonat tétele (%1, %2, %3 Ft) nem tárolható: %4\nSemmi sem változott.")
            .arg(entry.reference, entry.booked.toString(QStringLiteral("yyyy.MM.dd.")), FormatCents(entry.cents), why));
}

} // namespace

QString ReceiptOfEntry(const BankEntry& entry)
{
    return entry.reference.left(kReceiptSize);
}

int AcceptStatementPayments(Database& db, const QString& statementId, const QList<AcceptedEntry>& accepted)
{
    // Counts paid fee items, not entries: an accepted entry with an empty item list adds nothing
    // to it.
    int paidItems = 0;
    Database::WriteTransaction transaction(db);
    Table items(db, QStringLiteral("dijfizet"));
    items.setOrderFields(QStringLiteral("dijfizet"));
    items.setFiltered(true);
    // The statements are prepared once and reused for every entry through the two lambdas below.
    Statement stored(db.handle(), QStringLiteral("SELECT count(*) FROM bankitetel WHERE hivatkozas = ?"));
    Statement addEntry(db.handle(), QStringLiteral("INSERT INTO bankitetel (hivatkozas, kivonat, datum, osszeg, "
                                                   "befizeto, szamlaszam, kozlemeny, ugyfel) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    Statement addPaidItem(db.handle(),
                          QStringLiteral("INSERT INTO bankitetel_dij (hivatkozas, dijfizet) VALUES (?, ?)"));
    Statement knownAccount(db.handle(),
                           QStringLiteral("SELECT count(*) FROM bankszamla WHERE szamlaszam = ? AND ugyfel = ?"));
    Statement addAccount(db.handle(), QStringLiteral("INSERT INTO bankszamla (szamlaszam, ugyfel) VALUES (?, ?)"));
    // Binds the values, steps once and returns the first column as a count. The ResetGuard lets
    // the same prepared statement be bound again for the next entry.
    const auto count = [](Statement& st, const QVariantList& values) {
        ResetGuard guard(st);
        st.bindAll(values);
        st.step();
        return st.columnInt64(0);
    };
    const auto run = [](Statement& st, const QVariantList& values) {
        ResetGuard guard(st);
        st.bindAll(values);
        st.run();
    };

    for (const AcceptedEntry& a : accepted) {
        const BankEntry& e = a.entry;
        if (a.member <= 0)
            refuseEntry(e, QStringLiteral("nincs tag kiválasztva."));
        // An entry whose reference is already in bankitetel is refused, so a statement loaded
        // twice stores nothing the second time.
        if (count(stored, {e.reference}) > 0)
            refuseEntry(e, QStringLiteral("ezt a banki tételt már korábban betöltötték és kifizették."));
        if (!a.items.isEmpty()) {
            // the member's unpaid items, as the payments window's unpaid view shows them
            items.setFilter(FeeItemFilter(a.member, true));
            if (!items.isActive())
                items.open();
            for (int item : a.items) {
                // Only the member's unpaid rows pass the filter. An item that is paid, deleted or
                // another member's is not found, and the whole statement is refused.
                if (!items.locate(QStringLiteral("dijfizet"), item))
                    refuseEntry(e, QStringLiteral("a(z) %1 azonosítójú díjtétel időközben kifizetett lett, "
                                                  "törölték, vagy nem a tagé.")
                                       .arg(item));
                EditShownRow(items);
                StorePaid(items, e.booked, ReceiptOfEntry(e));
                run(addPaidItem, {e.reference, item});
                ++paidItems;
            }
        }
        // The entry is stored after its items. Cents become forints here, so 12345 is stored as
        // 123.45, and each text is cut to its column's width.
        run(addEntry, {e.reference, statementId.left(35), e.booked, double(e.cents) / 100.0, e.payerName.left(70),
                       e.payerAccount.left(34), e.message.left(140), a.member});
        // The payer's account is added once per member: only when the pair is not yet in
        // bankszamla, and never for an entry with no account.
        if (!e.payerAccount.isEmpty() && count(knownAccount, {e.payerAccount.left(34), a.member}) == 0)
            run(addAccount, {e.payerAccount.left(34), a.member});
    }
    items.close();
    // The commit is reached only after every entry has passed all its checks.
    transaction.commit();
    return paidItems;
}

} // namespace zv
