// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/newsletter.h"

#include "base/appcontext.h"
#include "store/database.h"
#include "store/query.h"
#include "store/table.h"

#include <QDir>

namespace zv {

QString NewsletterSelection()
{
    // "ugyfel - ugyfel" yields 0 in the key column's type for group, month and day; each row gets
    // 'N' and empty vnev and knev. Only a NULL emil is left out, so an empty text is still taken.
    return QStringLiteral("SELECT\n"
                          " emil,\n"
                          " ugyfel_nev AS nev,\n"
                          " 'N' AS kuldve,\n"
                          " ugyfel - ugyfel AS csoport,\n"
                          " '' AS vnev,\n"
                          " '' AS knev,\n"
                          " ugyfel - ugyfel AS honap,\n"
                          " ugyfel - ugyfel AS nap\n"
                          "FROM ugyfel\n"
                          "WHERE NOT (emil IS NULL)");
}

NewsletterFill FillNewsletterTable(Database& db)
{
    // Emptying and refilling run in this one write transaction, committed only after the append
    // has returned.
    Database::WriteTransaction txn(db);
    Query selection(db);
    selection.setSql(NewsletterSelection());
    selection.open();
    Table addresses(db, QStringLiteral("emil"));
    addresses.emptyTable();
    const Table::AppendResult appended = addresses.appendRows(selection);
    txn.commit();
    return {appended.moved, appended.notMoved};
}

QString NewsletterProgramPath()
{
    return QDir(app().ProgramFolder).filePath(QStringLiteral("Hirlevel.exe"));
}

} // namespace zv
