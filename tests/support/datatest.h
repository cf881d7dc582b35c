#pragma once
// A fresh store in a temporary folder with a connection on it, for the data layer's tests.
#include "base/error.h"
#include "store/database.h"
#include "support/errorof.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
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
        Database::createStore(dir.path());
        db.open(Database::connectionParams(dir.path()));
    }

    // Runs SQL on the connection; the tests fill tables this way.
    void sql(const QString& text) { db.exec(text); }

    QTemporaryDir dir;
    Database db;
};

} // namespace zv::test
