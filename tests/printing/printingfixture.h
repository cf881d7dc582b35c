#pragma once
// A fresh register in a temporary folder for the report tests.
#include "store/database.h"
#include "support/appfixture.h"

namespace zv::test {

class PrintingTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const QString folder = dir.filePath(QStringLiteral("db"));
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

    Database db;
};

} // namespace zv::test
