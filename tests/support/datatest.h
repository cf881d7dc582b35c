// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh store with a connection on it, for the data layer's tests: in a temporary folder, or
// (OnBothBackends) also in a fresh database on the test server.
#include "base/error.h"
#include "store/database.h"
#include "store/statement.h"
#include "support/errorof.h"
#include "support/serverdb.h"
#include "support/printers.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zv::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        location = DatabaseLocation(backend(), dir.path(), server);
        if (location.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        Database::createStore(location);
        db.open(Database::connectionParams(location));
    }
    void TearDown() override { db.close(); }

    virtual Backend backend() const { return Backend::Folder; }

    // Runs SQL on the connection; the tests fill tables this way (not collected as the program's).
    void sql(const QString& text)
    {
        const UncollectedStatements ownSql;
        db.exec(text);
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerDatabase> server;
    QString location; // the folder or the server URI
    Database db;
};

} // namespace zv::test
