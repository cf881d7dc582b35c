// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A club store, its member table, and the message and file dialog seams, for the exchange windows.
// The store is in a folder, or (OnBothBackends) also on the test server.
#include "support/appfixture.h"
#include "support/datatest.h"
#include "support/modal.h"
#include "support/testutil.h"

#include "exchange/programstart.h"
#include "store/table.h"
#include "ui/filedialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <memory>

namespace zv::test {

// Holds one call to the program starter: the program, its arguments and its working folder.
struct StartedProgram {
    QString program;
    QStringList arguments;
    QString folder;
};

class ExchangeWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        MessageBoxSeam::install();
        FileDialogSeam::install();
        // The starter records each call and reports success, so no real program is ever launched.
        SetProgramStarter([this](const QString& p, const QStringList& a, const QString& f) {
            started.append({p, a, f});
            return true;
        });
        // DatabaseLocation gives an empty text when the backend can't be reached, and the test is
        // then skipped.
        folder = DatabaseLocation(backend(), dir.filePath(QStringLiteral("klub")), server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
        // Three members with keys 1 to 3; the tests' expected rows, counts and row numbers rest on
        // these.
        db.exec(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) VALUES (1, 'Árva Éva', 42), "
                               "(2, 'Bodó Béla', 7), (3, 'Cseh Cecília', 9)"));
        members = std::make_unique<Table>(db, QStringLiteral("ugyfel"));
        members->setOrderFields(QStringLiteral("Ugyfel"));
        members->open();
    }
    void TearDown() override
    {
        // An action still queued means the window it was meant for never opened modally.
        EXPECT_EQ(discardModalActions(), 0) << "a window that was expected never opened";
        // The table is released before the store it was built on is closed.
        members.reset();
        db.close();
        SetProgramStarter({});
        FileDialogSeam::uninstall();
        MessageBoxSeam::uninstall();
        AppFixture::TearDown();
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that can't be opened reads as an empty array, so a missing file shows up as a
        // wrong-content failure and not as a crash.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Folder is the default; the OnBothBackends variant also runs the tests against the server.
    virtual Backend backend() const { return Backend::Folder; }

    std::unique_ptr<ServerDatabase> server;
    QString folder; // or the server database's URI
    Database db;
    std::unique_ptr<Table> members;
    QList<StartedProgram> started;
};

} // namespace zv::test
