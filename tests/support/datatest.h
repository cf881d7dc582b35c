#pragma once
// A fresh store with a connection on it, for the data layer's tests: in a temporary folder, or
// (OnBothBackends) also in a fresh database on the test server.
#include "base/error.h"
#include "store/database.h"
#include "support/errorof.h"
#include "support/serverdb.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace zv::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (backend() == Backend::Server) {
            if (!ServerDatabase::available())
                GTEST_SKIP() << ServerDatabase::kSkipMessage;
            server = std::make_unique<ServerDatabase>();
            location = server->uri();
        } else {
            location = dir.path();
        }
        Database::createStore(location);
        db.open(Database::connectionParams(location));
    }
    void TearDown() override { db.close(); }

    virtual Backend backend() const { return Backend::Folder; }
    bool onServer() const { return backend() == Backend::Server; }

    // Runs SQL on the connection; the tests fill tables this way.
    void sql(const QString& text) { db.exec(text); }

    QTemporaryDir dir;
    std::unique_ptr<ServerDatabase> server;
    QString location;  // the folder or the server URI
    Database db;
};


} // namespace zv::test
