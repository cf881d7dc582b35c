// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh register for the report tests: in a temporary folder, or (OnBothBackends) also in a
// fresh database on the test server.
#include "store/database.h"
#include "support/appfixture.h"
#include "support/serverdb.h"

#include <memory>

namespace zv::test {

class PrintingTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const QString folder = DatabaseLocation(backend(), dir.filePath(QStringLiteral("db")), server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
    }
    void TearDown() override
    {
        closeDataSets();
        db.close();
        AppFixture::TearDown();
    }
    // Data sets of the test are gone before the connection closes.
    virtual void closeDataSets() {}
    virtual Backend backend() const { return Backend::Folder; }

    std::unique_ptr<ServerDatabase> server;
    Database db;
};

} // namespace zv::test
