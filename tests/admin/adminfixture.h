#pragma once
// A fresh program context in a temporary UserFolder, with a new empty database opened on the
// connection "regiszter".
#include "admin/newdatabase.h"
#include "store/passwords.h"
#include "support/appfixture.h"
#include "store/database.h"

#include <QDir>
#include <memory>

namespace zv::test {

class DatabaseFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        folder = QDir(dir.path()).filePath(QStringLiteral("db"));
        ASSERT_NO_THROW(CreateDatabase(folder, QStringLiteral("admin")));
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

    QString folder;
    std::unique_ptr<Database> db;
};

} // namespace zv::test
