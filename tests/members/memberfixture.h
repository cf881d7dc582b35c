// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window on a small club made here, with the member commands installed: the
// fixture of the member dialog, search and filter tests; the club is in a folder, or
// (OnBothBackends) also in a fresh database on the test server.
#include "base/appcontext.h"
#include "support/appfixture.h"
#include "ui/messageboxes.h"
#include "store/database.h"
#include "store/table.h"
#include "members/mainwindow.h"
#include "members/membercommands.h"
#include "support/modal.h"
#include "support/serverdb.h"
#include "support/testutil.h"
#include "support/printers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace zv::test {

class MemberFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        folder = DatabaseLocation(backend(), dir.filePath(QStringLiteral("klub")), server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral(
            "INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Felnőtt'), (2, 'Ifjúsági');"
            "INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (1, 'Úszás'), (2, 'Atlétika'),"
            "  (3, 'Kertbarát');"
            "INSERT INTO irsz (Id, irsz, varos) VALUES (1, '1011', 'Budapest'), (2, '6720', 'Szeged'),"
            "  (3, '6900', 'Makó');"));
    }
    void TearDown() override
    {
        EXPECT_EQ(discardModalActions(), 0) << "a window that was expected never opened";
        window.reset();
        MessageBoxSeam::uninstall();
        db.close();
        AppFixture::TearDown();
    }

    // The main window on the member list, with the commands of this folder connected.
    Tfrm_Main& openMain()
    {
        window = std::make_unique<Tfrm_Main>(db);
        window->openMemberList();
        InstallMemberCommands(*window);
        return *window;
    }
    // Shown and active, so that its shortcuts work and dialogs open over it.
    Tfrm_Main& showMain()
    {
        Tfrm_Main& w = window ? *window : openMain();
        w.show();
        activate(w);
        return w;
    }
    Table& Tbl() const { return window->Tbl(); }
    void trigger(const char* action) const { window->action(QLatin1String(action))->trigger(); }

    static void activate(QWidget& w) { test::activate(w); }
    QVariant stored(const QString& sql) { return db.scalar(sql); }

    virtual Backend backend() const { return Backend::Folder; }

    std::unique_ptr<ServerDatabase> server;
    QString folder; // or the server database's URI
    Database db;
    std::unique_ptr<Tfrm_Main> window;
};

} // namespace zv::test
