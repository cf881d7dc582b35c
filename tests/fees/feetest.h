// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh database in a temporary folder, the message boxes scripted, today fixed at 15 May 2024;
// helpers that fill the fee tables and read them back.
#include "base/appcontext.h"
#include "support/appfixture.h"
#include "ui/messageboxes.h"
#include "store/database.h"
#include "store/statement.h"
#include "fees/feegeneration.h"
#include "support/modal.h"
#include "support/serverdb.h"
#include "support/printers.h"

#include <QDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zv::test {

// Each test gets its own store at the location that backend() picks. A fixture derived from this
// one has to check IsSkipped() after calling this SetUp and before it touches db, because the skip
// below returns early and leaves db unopened.
class FeeTest : public AppFixture {
protected:
    void SetUp() override
    {
        // This runs first because the next lines read app() and dir, which come from the base
        // fixture.
        AppFixture::SetUp();
        // The seam is installed before any code under test can raise a message box. TearDown
        // removes it again after the modal check.
        MessageBoxSeam::install();
        // Pinning today makes every proposed date predictable. For example, answerDate in the
        // payments tests expects the date dialog to open on 2024-05-15.
        app().fixedToday = QDate(2024, 5, 15);
        // The location is a "db" path inside the temporary folder, or a server database for other
        // backends; server is handed over as well. An empty result means the backend cannot be
        // used here, so the test is skipped rather than failed.
        folder = DatabaseLocation(backend(), QDir(dir.path()).filePath(QStringLiteral("db")), server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        // The store is created before db.open connects to it.
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
    }
    void TearDown() override
    {
        // discardModalActions reports how many handlers queued with onNextModal were never used. A
        // nonzero count means a dialog that a test scripted did not open.
        EXPECT_EQ(discardModalActions(), 0) << "a window that was expected never opened";
        // This undoes SetUp in reverse order: seam, connection, then base fixture last.
        MessageBoxSeam::uninstall();
        db.close();
        AppFixture::TearDown();
    }

    // The UncollectedStatements guard lives only for this one call, so it covers just the helper's
    // own query and none of the statements of the code under test.
    QVariant value(const QString& sql, const QVariantMap& params = {})
    {
        const UncollectedStatements ownSql;
        return db.scalar(sql, params);
    }
    void sql(const QString& text)
    {
        const UncollectedStatements ownSql;
        db.exec(text);
    }
    // A NULL result converts to 0, so a count query that finds no rows still yields a number.
    int count(const QString& sql, const QVariantMap& params = {}) { return value(sql, params).toInt(); }

    // The key comes from db.NextId on ugyfel.Ugyfel. A number of 0 means Sorszam copies the key,
    // so a member that gets key 7 has Sorszam 7. Pass a number, as the payments tests do with 42,
    // when the shown number matters.
    int addMember(const QString& name, const QString& active = QStringLiteral("I"), int number = 0)
    {
        const int key = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Ugyfel"));
        db.exec(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Aktiv) VALUES (:k, :n, :s, :a)"),
                {{QStringLiteral("k"), key},
                 {QStringLiteral("n"), name},
                 {QStringLiteral("s"), number ? number : key},
                 {QStringLiteral("a"), active}});
        return key;
    }
    // Every kind made here has eseti 'N'. The return value is the largest fiztip, which is taken
    // as the key of the row just inserted. months and amount are QVariant so a test can store
    // NULL.
    int addFeeKind(const QString& name, const QVariant& months, const QVariant& amount)
    {
        db.exec(QStringLiteral("INSERT INTO fiztip (fiztip_nev, ido, osszeg, eseti) VALUES (:n, :i, :o, 'N')"),
                {{QStringLiteral("n"), name}, {QStringLiteral("i"), months}, {QStringLiteral("o"), amount}});
        return value(QStringLiteral("SELECT max(fiztip) FROM fiztip")).toInt();
    }
    // The months count and due month are QVariant so a test can leave them NULL. The return value
    // is the largest key, in the same way as addFeeKind.
    int addAssignment(int member, int kind, const QVariant& months, double amount, const QVariant& due)
    {
        db.exec(QStringLiteral("INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) "
                               "VALUES (:u, :f, :h, :d, :e)"),
                {{QStringLiteral("u"), member},
                 {QStringLiteral("f"), kind},
                 {QStringLiteral("h"), months},
                 {QStringLiteral("d"), amount},
                 {QStringLiteral("e"), due}});
        return value(QStringLiteral("SELECT max(ugyfel_fiztip) FROM ugyfel_fiztip")).toInt();
    }
    // month is the yyyymm text, for example "202404". paid may be "I", "N" or a null QVariant.
    // Date and receipt are NULL unless given.
    int addItem(int member, int kind, const QString& month, double amount, const QVariant& paid,
                const QVariant& date = {}, const QVariant& receipt = {})
    {
        db.exec(QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve, fizetve, bizonylat) "
                               "VALUES (:u, :f, :e, :d, :t, :p, :b)"),
                {{QStringLiteral("u"), member},
                 {QStringLiteral("f"), kind},
                 {QStringLiteral("e"), month},
                 {QStringLiteral("d"), amount},
                 {QStringLiteral("t"), date},
                 {QStringLiteral("p"), paid},
                 {QStringLiteral("b"), receipt}});
        return value(QStringLiteral("SELECT max(dijfizet) FROM dijfizet")).toInt();
    }

    QVariant dueMonth(int assignment)
    {
        return value(QStringLiteral("SELECT esedekes FROM ugyfel_fiztip WHERE ugyfel_fiztip = :k"),
                     {{QStringLiteral("k"), assignment}});
    }
    // The field name is pasted into the SQL text with arg(), not bound as a parameter, so it must
    // be a column name of dijfizet.
    QVariant itemField(int item, const QString& field)
    {
        return value(QStringLiteral("SELECT %1 FROM dijfizet WHERE dijfizet = :k").arg(field),
                     {{QStringLiteral("k"), item}});
    }

    // This is virtual so a derived fixture can choose another backend; SetUp reads it before
    // anything is opened.
    virtual Backend backend() const { return Backend::Folder; }

    std::unique_ptr<ServerDatabase> server;
    QString folder; // or the server database's URI
    Database db;
};

// Records what a generation run reports; can run something at a given row, or throw there.
struct RecordingProgress {
    // The callbacks capture this, which is why copying is deleted: a copy would keep lambdas that
    // write into the original object.
    RecordingProgress()
    {
        // Stores the announced row count and counts how often it was announced, so a test can
        // check that a run started exactly once.
        progress.total = [this](int rows) {
            total = rows;
            ++begun;
        };
        // Steps must arrive as 1, 2, 3 and so on, because last starts at 0. The hook runs before
        // last is updated. For example, with atRow = 3, atRowDo runs inside the third step.
        progress.step = [this](int visited) {
            EXPECT_EQ(visited, last + 1) << "one step per row";
            if (visited == atRow && atRowDo)
                atRowDo();
            last = visited;
        };
    }
    RecordingProgress(const RecordingProgress&) = delete;
    RecordingProgress& operator=(const RecordingProgress&) = delete;
    // This lets the recorder be passed straight to code that takes const Progress&.
    operator const Progress&() const { return progress; }

    Progress progress;
    // -1 means total was never called.
    int total = -1;
    int last = 0;
    int begun = 0;
    // 0 means no hook, since the first step is 1.
    int atRow = 0;
    std::function<void()> atRowDo;
};

} // namespace zv::test
