// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thin owner of one prepared statement of the store's connection, used by every part of the
// data layer; the back end behind it is the embedded file store or a database server
// (connection.h). Parameters bind from QVariant; columns are read as the raw stored values
// (qint64, double, QString, QByteArray or a null QVariant), which the field types then interpret.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

struct sqlite3;

namespace zv {

class Connection;
class StatementBackend;

// The store's result codes keep SQLite's numbers on every back end.
inline constexpr int kStepRow = 100;  // SQLITE_ROW
inline constexpr int kStepDone = 101; // SQLITE_DONE
// The server went away (an I/O error of its own kind).
inline constexpr int kConnectionLost = 10 | (200 << 8);
// The server went away inside a transaction, which is lost with all its changes.
inline constexpr int kTransactionLost = 10 | (201 << 8);

// Throws zv::Error for a failed SQLite call, with storeErrorMessage's text.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc);
bool isBusyCode(int rc);
QString busyMessage();
// The message a user reads for a failed store call: a Hungarian text for everything the store
// or the disk can cause (a lock held too long, a full disk, a read-only or damaged file, a disk
// or network error); only a mistake in SQL text itself keeps the back end's own words.
QString storeErrorMessage(int rc, const QString& backendText);
bool isCorruptCode(int rc);
QString corruptMessage();
// A key taken, a required value missing or another rule of the stored tables broken.
bool isConstraintCode(int rc);
bool isKeyTakenCode(int rc);
bool isNotNullCode(int rc);
// A value the column's type does not take.
bool isMismatchCode(int rc);

class Statement {
public:
    Statement();
    Statement(Connection* connection, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // Text of the SQL after the first statement (prepare takes one statement at a time).
    const QString& tail() const { return m_tail; }

    int parameterCount() const;
    QString parameterName(int index) const; // 1-based, with its ":" prefix
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values); // values for parameters 1..n in order
    // Binds every ":name" parameter from the map (by its name as written, or upper-cased);
    // a parameter without a value throws.
    void bindNamed(const QVariantMap& values);

    // Runs to the next row: true while a row is there. Errors throw (after resetting).
    bool step();
    // Steps once without throwing: kStepRow, kStepDone or the store's error code. On an error
    // the statement is reset and errorMessage() holds the back end's text.
    int tryStep();
    const QString& errorMessage() const { return m_error; }
    // Steps until done, for statements that give no rows.
    void run();
    // Makes the statement ready for another run and releases its read lock.
    void reset();
    // Rows the last run inserted, changed or deleted.
    qint64 changes() const;

    int columnCount() const;
    QString columnName(int index) const;
    QString columnDeclType(int index) const;
    QVariant column(int index) const;
    // The UTF-8 bytes of a text value, valid until the next step; nothing for any other value.
    std::optional<QByteArrayView> columnText(int index) const;
    qint64 columnInt64(int index) const;
    bool isReadOnly() const;

private:
    std::unique_ptr<StatementBackend> m_stmt;
    QString m_tail;
    QString m_error;
};

// While one lives, the statements this thread prepares are left out of those the test suite
// collects (ZV_STATEMENT_LOG): a test's own SQL (its rows, its deliberate mistakes, the file
// store's functions it fills tables with) is not the program's, and neither is the user's free
// text in the SQL window, which each back end gets in a form of its own.
class UncollectedStatements {
public:
    UncollectedStatements();
    ~UncollectedStatements();
    UncollectedStatements(const UncollectedStatements&) = delete;
    UncollectedStatements& operator=(const UncollectedStatements&) = delete;
};

// Resets a statement when leaving the scope, so that no read lock outlives its use.
class ResetGuard {
public:
    explicit ResetGuard(Statement& s) : m_s(s) {}
    ~ResetGuard() { m_s.reset(); }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    Statement& m_s;
};

} // namespace zv
