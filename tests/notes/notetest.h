// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh database with three members, the message boxes and file dialogs scripted, today fixed
// at 14 March 2025. The database is in a folder, or (OnBothBackends) also on the test server.
#include "base/appcontext.h"
#include "store/database.h"
#include "store/table.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "support/appfixture.h"
#include "support/modal.h"
#include "support/serverdb.h"
#include "support/testutil.h"
#include "support/printers.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <memory>

namespace zv::test {

class NoteTest : public AppFixture {
protected:
    // Installs the message-box and file-dialog seams before anything can open a window, then fixes
    // today's date, so every test starts with scripted dialogs and a known calendar.
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        FileDialogSeam::install();
        app().fixedToday = QDate(2025, 3, 14);
        // An empty location means the chosen backend cannot be used here, and the test is skipped
        // before any store is created.
        folder = DatabaseLocation(backend(), QDir(dir.path()).filePath(QStringLiteral("klub")), server);
        if (folder.isEmpty())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        // The store is created first and then opened with parameters derived from the same
        // location; the three members get Ugyfel keys and Sorszam values 1 to 3.
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) VALUES "
                               "(1, 'Kiss Anna', 1), (2, 'Nagy Béla', 2), (3, 'Tóth Éva', 3)"));
    }
    void TearDown() override
    {
        EXPECT_EQ(discardModalActions(), 0) << "a window that was expected never opened";
        // The seams come off in the reverse order of SetUp, and the database is closed before the
        // base fixture tears down.
        FileDialogSeam::uninstall();
        MessageBoxSeam::uninstall();
        db.close();
        AppFixture::TearDown();
    }

    QVariant value(const QString& sql, const QVariantMap& params = {}) { return db.scalar(sql, params); }
    // The scalar is read with toInt, so a NULL or non-numeric result counts as 0.
    int count(const QString& sql) { return value(sql).toInt(); }
    int addNote(int member, const QVariant& date, const QString& title, const QString& text = {})
    {
        db.exec(QStringLiteral("INSERT INTO ugyf_megj (ugyfel, datum, rovid, megjegyzes) VALUES (:u, :d, :r, :m)"),
                {{QStringLiteral("u"), member},
                 {QStringLiteral("d"), date},
                 {QStringLiteral("r"), title},
                 {QStringLiteral("m"), text}});
        // The note's key is taken as the highest ugyf_megj value after the insert, so it names the
        // new row only while keys grow with each insert.
        return value(QStringLiteral("SELECT max(ugyf_megj) FROM ugyf_megj")).toInt();
    }
    // The date defaults to an empty QVariant, which is bound to the :t parameter as it stands.
    void addDocument(int member, const QString& path, const QString& shortName, const QVariant& date = {})
    {
        db.exec(QStringLiteral("INSERT INTO megj (ugyfel, doknev, doknev_rovid, datum) VALUES (:u, :d, :r, :t)"),
                {{QStringLiteral("u"), member},
                 {QStringLiteral("d"), path},
                 {QStringLiteral("r"), shortName},
                 {QStringLiteral("t"), date}});
    }
    // A field's values, row by row in the table's order.
    static QStringList columnOf(const Table& table, const QString& field)
    {
        QStringList values;
        // The field is looked up once by name and its index is reused for every row; each value
        // goes through toString, so a null cell shows as an empty string.
        const int index = table.fieldByName(field).index();
        for (int row = 0; row < table.recordCount(); ++row)
            values << table.fieldValueAt(row, index).toString();
        return values;
    }
    // The captions of a menu's actions, "-" for a separator.
    static QStringList menuTexts(const QWidget& menu)
    {
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    // One action's expected look: its text and its tooltip must both equal caption, read as UTF-8,
    // and its shortcut must equal key.
    struct ExpectedAction {
        QAction* action;
        const char* caption; // the hint too
        QKeySequence key;
    };
    static void expectActions(std::initializer_list<ExpectedAction> expected)
    {
        for (const ExpectedAction& e : expected) {
            EXPECT_EQ(e.action->text(), QString::fromUtf8(e.caption));
            EXPECT_EQ(e.action->toolTip(), QString::fromUtf8(e.caption));
            // Only the shortcut check adds the caption, since a failed text check already prints
            // the expected caption.
            EXPECT_EQ(e.action->shortcut(), e.key) << e.caption;
        }
    }
    static QStringList questions()
    {
        QStringList asked;
        // Only messages of kind Question are kept, each as "caption: text", in the order the seam
        // recorded them.
        for (const ShownMessage& m : MessageBoxSeam::shown())
            if (m.kind == ShownMessage::Kind::Question)
                asked << m.caption + QStringLiteral(": ") + m.text;
        return asked;
    }

    // Folder unless a subclass overrides it; SetUp passes the result to DatabaseLocation.
    virtual Backend backend() const { return Backend::Folder; }

    // Passed to DatabaseLocation together with the backend in SetUp.
    std::unique_ptr<ServerDatabase> server;
    QString folder; // or the server database's URI
    // Opened in SetUp on the location held in folder, and closed in TearDown.
    Database db;
};

} // namespace zv::test
