#pragma once
// A fresh program context in a temporary UserFolder, with a new empty database opened on the
// connection "regiszter": a folder, or (OnBothBackends) also a database on the test server with
// the same settings row and administrator.
#include "admin/newdatabase.h"
#include "store/passwords.h"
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
        folder = DatabaseLocation(backend(), QDir(dir.path()).filePath(QStringLiteral("db")), server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        if (backend() == Backend::Folder)
            ASSERT_NO_THROW(CreateDatabase(folder, QStringLiteral("admin")));
        else
            Database::createStore(folder);
        db = std::make_unique<Database>();
        db->open(Database::connectionParams(folder));
        if (backend() == Backend::Server) {
            db->exec(QStringLiteral("INSERT INTO beallit (vanbelep) VALUES ('N')"));
            db->exec(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszo, rendszergazda, "
                                    "torzsszerkeszt) VALUES ('rendszergazda', 'Rendszergazda', :jelszo, 'I', 'I')"),
                     {{QStringLiteral("jelszo"), HashPassword(QStringLiteral("admin"))}});
        }
    }
    virtual Backend backend() const { return Backend::Folder; }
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

    std::unique_ptr<ServerDatabase> server;
    QString folder;  // or the server database's URI
    std::unique_ptr<Database> db;
};

} // namespace zv::test
