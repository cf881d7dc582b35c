// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh database on the test server (ZV_TEST_PG_URI, set by scripts/pg-test-cluster) for one
// test, dropped when the test ends; and the back ends a test runs on.
#include "store/database.h"
#include "store/statement.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <string>

namespace zv::test {

enum class Backend { Folder, Server };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Folder ? "Folder" : "Server";
}

// Runs the test suite on both back ends: INSTANTIATE_ON_BOTH_BACKENDS(Fixture).
#define INSTANTIATE_ON_BOTH_BACKENDS(fixture)                                                                          \
    INSTANTIATE_TEST_SUITE_P(Backends, fixture,                                                                        \
                             ::testing::Values(::zv::test::Backend::Folder, ::zv::test::Backend::Server),              \
                             ::zv::test::BackendName)

// A fixture with a virtual backend(), run once per back end (INSTANTIATE_ON_BOTH_BACKENDS).
template <typename Fixture>
class OnBothBackends : public Fixture, public ::testing::WithParamInterface<Backend> {
protected:
    Backend backend() const override { return GetParam(); }
};

class ServerDatabase {
public:
    static QString adminUri() { return qEnvironmentVariable("ZV_TEST_PG_URI"); }
    static bool available() { return !adminUri().isEmpty(); }
    static constexpr const char* kSkipMessage =
        "no test server: start one with scripts/pg-test-cluster and set ZV_TEST_PG_URI";

    // An empty database with a name of its own.
    ServerDatabase()
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("zvtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        // copied as files (the test cluster does not sync them): a fifth of the time of the
        // default, which writes every page of the template into the log
        admin(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8' STRATEGY FILE_COPY")
                .arg(m_name));
        m_uri = adminUri();
        static const QRegularExpression path(QStringLiteral("^(postgres(?:ql)?://[^/?]*)/[^?]*"));
        m_uri.replace(path, QStringLiteral("\\1/") + m_name);
    }
    ~ServerDatabase() { admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)); }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& uri() const { return m_uri; }
    const QString& name() const { return m_name; }

    // Ends every session on the database as a restart of the server does, and waits until they
    // are gone; with `refuseNew` the database takes no new session until allowSessions().
    void endSessions(bool refuseNew = false) const
    {
        if (refuseNew)
            admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(m_name));
        admin(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '%1'")
                  .arg(m_name));
    }
    void allowSessions() const { admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(m_name)); }

    // Runs SQL on the server's maintenance database; false (with a test failure) when it fails.
    static bool admin(const QString& sql) { return run(adminUri(), sql); }

    // Runs SQL as it is (in the server's own language) on a database of the server; false (with
    // a test failure) when it fails.
    static bool run(const QString& uri, const QString& sql)
    {
        PGconn* conn = PQconnectdb(uri.toUtf8().constData());
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(conn, sql.toUtf8().constData());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
        }
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << PQerrorMessage(conn);
        PQfinish(conn);
        return ok;
    }

private:
    QString m_name;
    QString m_uri;
};

// The database of one test: `folder`, or a fresh server database (kept in `server`). Empty when
// there is no test server, and the test is then skipped.
inline QString DatabaseLocation(Backend backend, const QString& folder, std::unique_ptr<ServerDatabase>& server)
{
    if (backend == Backend::Folder)
        return folder;
    if (!ServerDatabase::available())
        return {};
    server = std::make_unique<ServerDatabase>();
    return server->uri();
}

// Makes the store refuse a new row of `table` for which `condition` (said of NEW) holds, with
// `message`, as a changed table may: a trigger in the back end's own language.
inline void RefuseInserts(Database& db, const QString& table, const QString& condition, const QString& message)
{
    const QString name = QStringLiteral("elutasit_") + table;
    if (!db.isServer()) {
        const UncollectedStatements testsOwn;
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                    .arg(name, table, condition, message));
        return;
    }
    ServerDatabase::run(db.folder(),
                        QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                       "IF %3 THEN RAISE EXCEPTION '%4'; END IF; RETURN NEW; END $$; "
                                       "CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                            .arg(name, table, condition, message));
}

} // namespace zv::test
