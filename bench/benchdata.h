#pragma once
// The large database of the benchmarks: the demo club's master data and made-up members with
// realistic Hungarian names, sections and types. Made once in the temporary folder and reused
// while it still holds that many members. Kept in a header: every .cpp here is a program.
#include "admin/demodata.h"
#include "admin/newdatabase.h"
#include "data/database.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace zv::bench {

inline QString LargeDatabase(int members = 100000)
{
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("zelvanor-bench-%1").arg(members));
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName)))) {
        Database db(QStringLiteral("bench"));
        db.open(Database::connectionParams(folder));
        if (db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel")).toInt() == members)
            return folder;
    }
    QDir(folder).removeRecursively();
    CreateDatabase(folder, QStringLiteral("admin"));
    Database db(QStringLiteral("bench"));
    db.open(Database::connectionParams(folder));
    Database::WriteTransaction transaction(db);
    FillDemoClub(db);
    AppendMembers(db, MakeDemoMembers(members, 1u, QDate(2025, 1, 1)));
    transaction.commit();
    return folder;
}

} // namespace zv::bench
