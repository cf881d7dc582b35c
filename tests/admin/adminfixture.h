// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh program context in a temporary UserFolder, with a new empty database opened on the
// connection "regiszter": in a folder, or (OnBothBackends) also on the test server.
#include "admin/newdatabase.h"
#include "store/passwords.h"
#include "store/transfer.h"
#include "support/appfixture.h"
#include "store/database.h"
#include "support/serverdb.h"

#include <QDir>
#include <memory>

namespace zv::test {

class DatabaseFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const QString newFolder = QDir(dir.path()).filePath(QStringLiteral("db"));
        folder = DatabaseLocation(backend(), newFolder, server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        ASSERT_NO_THROW(CreateDatabase(newFolder, QStringLiteral("admin")));
        // a server database is made the way the program makes one: a new folder moved onto it
        if (server) {
            ASSERT_NO_THROW(MoveFolderToServer(newFolder, folder));
        }
        db = std::make_unique<Database>();
        db->open(Database::connectionParams(folder));
    }
    void TearDown() override
    {
        db.reset();
        AppFixture::TearDown();
    }

    int count(const QString& sql) { return db->scalar(sql).toInt(); }

    void addUser(const QString& code, const QString& password)
    {
        db->exec(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda, torzsszerkeszt) "
                                "VALUES (:kod, :jelszo, 'N', 'N')"),
                 {{QStringLiteral("kod"), code},
                  {QStringLiteral("jelszo"), password.isEmpty() ? QVariant() : QVariant(HashPassword(password))}});
    }

    virtual Backend backend() const { return Backend::Folder; }

    std::unique_ptr<ServerDatabase> server;
    QString folder; // or the server database's URI
    std::unique_ptr<Database> db;
};

} // namespace zv::test
