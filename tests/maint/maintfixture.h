// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders for the maintenance program's tests: a current store, a store of the earlier schema
// generation, and what they hold, read back for comparison.
#include "base/error.h"
#include "store/database.h"
#include "store/passwords.h"
#include "store/statement.h"
#include "support/appfixture.h"
#include "support/datatest.h"
#include "ui/messageboxes.h"
#include "support/printers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMap>

namespace zv::test {

class MaintFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
    }
    void TearDown() override
    {
        MessageBoxSeam::uninstall();
        AppFixture::TearDown();
    }

    // A new folder under the test folder holding a current store with a few rows.
    QString currentStore(const QString& name = QStringLiteral("klub"))
    {
        QString folder = dir.filePath(name);
        Database::createStore(folder);
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral(
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Szakosztaly) VALUES (1, 'Kovács Éva', 1, 1);"
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Szakosztaly) VALUES (7, 'Szabó Ödön', 2, 2);"
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) VALUES (2147483647, 'Őrs Ürse', 3);"
            "INSERT INTO fiztip (fiztip_nev, ido, osszeg) VALUES ('Havi tagdíj', 1, 2000);"
            "INSERT INTO fiztip (fiztip_nev, ido, osszeg) VALUES ('Éves tagdíj', 12, 20000);"
            "INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, fizetve) VALUES (1, 1, '202612', 2000, 'N');"));
        return folder;
    }

    // A store of the earlier schema generation: no beallit, no eseti, ugyfelkod or leanynev,
    // and a password kept as typed.
    QString earlierStore(const QString& name = QStringLiteral("regi"))
    {
        QString folder = currentStore(name);
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral("DROP TABLE beallit;"
                               "ALTER TABLE fiztip DROP COLUMN eseti;"
                               "ALTER TABLE ugyfel DROP COLUMN ugyfelkod;"
                               "ALTER TABLE ugyfel DROP COLUMN leanynev;"
                               "DROP TABLE bankitetel; DROP TABLE bankitetel_dij; DROP TABLE bankszamla;"
                               "DROP TABLE bankoszlop;"
                               "INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda) "
                               "VALUES ('rendszergazda', 'Titok12345', 'I');"
                               "INSERT INTO felhasznalo (felhasznalo, rendszergazda) VALUES ('vendeg', 'N')"));
        return folder;
    }

    // The first column of a query's rows on a folder's store.
    static QStringList firstColumn(const QString& folder, const QString& sql)
    {
        Database db(QStringLiteral("olvaso"));
        db.open(Database::connectionParams(folder));
        QStringList values;
        Statement st(db.handle(), sql);
        ResetGuard guard(st);
        while (st.step())
            values << st.column(0).toString();
        return values;
    }

    // Every table's declaration and rows, for "nothing changed".
    static QStringList contents(const QString& folder)
    {
        Database db(QStringLiteral("olvaso"));
        db.open(Database::connectionParams(folder));
        QStringList lines;
        {
            Statement st(db.handle(), QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
            ResetGuard guard(st);
            while (st.step())
                lines << st.column(0).toString() + u' ' + st.column(1).toString() + u' ' + st.column(2).toString();
        }
        for (const QString& table : db.tableNames()) {
            Statement st(db.handle(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            ResetGuard guard(st);
            while (st.step()) {
                QStringList values;
                for (int i = 0; i < st.columnCount(); ++i)
                    values << (st.column(i).isNull() ? QStringLiteral("<null>") : st.column(i).toString());
                lines << table + QStringLiteral(": ") + values.join(u'|');
            }
        }
        return lines;
    }

    // The files of a folder (below it too) and their hashes.
    static QMap<QString, QByteArray> fileHashes(const QString& folder)
    {
        QMap<QString, QByteArray> hashes;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            hashes[QDir(folder).relativeFilePath(file)] = QCryptographicHash::hash(f.readAll(),
                                                                                   QCryptographicHash::Sha256);
        }
        return hashes;
    }

    static QList<ShownMessage> shown() { return MessageBoxSeam::shown(); }
};

} // namespace zv::test
