// SPDX-License-Identifier: GPL-3.0-or-later
// Run by CTest after every other test (the fixture StatementLog): each statement the program
// prepared during the run, on either back end, must be one the server accepts.
#include "base/error.h"
#include "store/database.h"
#include "store/statement.h"
#include "support/serverdb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// What only the folder store is asked: its catalogue, settings and plans, and its built-in row
// id, which data sets name by the key column on a server (TableInfo::rowidName), so that
// statement has a server form of its own, collected when a test runs on the server; and what
// only folder stores are given: the conversion's sequences, the salvage's copy into a new folder
// store, the rebuild of an index by its own name.
bool foldersOwn(const QString& sql)
{
    static const QRegularExpression own(
        QStringLiteral("^\\s*(PRAGMA|EXPLAIN\\s+QUERY\\s+PLAN|INSERT\\s+OR\\s+IGNORE|REINDEX)\\b"
                       "|\\bsqlite_\\w+|\\browid\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return own.match(sql).hasMatch();
}

bool prepares(Database& db, const QString& sql, QString& error)
{
    try {
        Statement st(db.handle(), sql);
        if (st.isValid())
            st.columnCount(); // the server parses and plans the statement here
        return true;
    } catch (const Error& e) {
        error = e.message();
        return false;
    }
}

} // namespace

TEST(StatementLog, TheServerPreparesEveryStatementTheProgramPrepared)
{
    const QString logPath = qEnvironmentVariable("ZV_STATEMENT_LOG");
    if (logPath.isEmpty())
        GTEST_SKIP() << "ZV_STATEMENT_LOG names no statement log";
    if (!ServerDatabase::available())
        GTEST_SKIP() << ServerDatabase::kSkipMessage;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no statement was collected";
    QSet<QString> statements; // the server's, and the folder's that are not its own
    for (const QByteArray& record : log.readAll().split('\0')) {
        const QString sql = QString::fromUtf8(record.mid(2));
        if (record.startsWith("S\t") || (record.startsWith("F\t") && !foldersOwn(sql)))
            statements.insert(sql);
    }

    QTemporaryDir dir;
    Database::createStore(dir.path());
    Database folder;
    folder.open(Database::connectionParams(dir.path()));
    ServerDatabase serverDatabase;
    Database::createStore(serverDatabase.uri());
    Database server;
    server.open(Database::connectionParams(serverDatabase.uri()));

    int checked = 0;
    for (const QString& sql : statements) {
        QString error;
        // a test's own mistakes and tables of its own are not the program's statements
        if (!prepares(folder, sql, error))
            continue;
        ++checked;
        EXPECT_TRUE(prepares(server, sql, error)) << sql.toStdString() << "\n" << error.toStdString();
    }
    std::cout << checked << " of " << statements.size() << " collected statements prepared on the server\n";
}
