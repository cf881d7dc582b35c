// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The store's back-end seam: one connection to the embedded file store or to a database server,
// and its prepared statements. Database and Statement are the store's faces; they hold one of
// these and never speak a back end's own API themselves.
//
// Result codes are the store's own vocabulary, which keeps SQLite's numbers (statement.h):
// a step gives kStepRow or kStepDone, or an error code storeErrorMessage reads in Hungarian.
// The server back end maps its errors onto the same codes, so a key taken, a lock held or a
// lost connection is told the same way on both.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace zv {

struct TableInfo;
struct IndexField;

class StatementBackend {
public:
    virtual ~StatementBackend() = default;

    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0; // 1-based, with its ":" prefix
    virtual void bind(int index, const QVariant& value) = 0;
    // Runs to the next row: kStepRow, kStepDone or an error code, `error` then holding the text.
    virtual int tryStep(QString& error) = 0;
    virtual void reset() = 0;
    // Rows the last run inserted, changed or deleted.
    virtual qint64 changes() const = 0;

    virtual int columnCount() = 0;
    virtual QString columnName(int index) = 0;
    // The declared type of a column taken straight from a table, in the store's type names
    // (field.h, typeFromDeclared); empty for a computed column.
    virtual QString columnDeclType(int index) = 0;
    virtual QVariant column(int index) const = 0;
    // The UTF-8 bytes of a text value, valid until the next step; nothing for any other value.
    virtual std::optional<QByteArrayView> columnText(int index) const = 0;
    virtual qint64 columnInt64(int index) const = 0;
    virtual bool isReadOnly() const = 0;
};

class Connection {
public:
    enum class Kind { Folder, Server };
    virtual ~Connection() = default;

    virtual Kind kind() const = 0;
    // Prepares the first statement of the text; `tail` gets the rest. Null when the first
    // statement is empty (blanks and comments only).
    virtual std::unique_ptr<StatementBackend> prepare(const QString& sql, QString& tail) = 0;
    // Whether a transaction is open.
    virtual bool inTransaction() const = 0;
    virtual void setBusyTimeout(int milliseconds) = 0;

    // The stored tables (without the back end's own) and their descriptions.
    virtual QStringList tableNames() = 0;
    // Fills the description of a table named without regard to case; false when there is none.
    virtual bool describeTable(const QString& name, TableInfo& info) = 0;
    // The stored name of an index of a table and its fields; false when the table has no such index.
    virtual bool describeIndex(const QString& table, const QString& index, QList<IndexField>& fields) = 0;

    // Exclusive use against the other copies: every copy holds its database shared while it is
    // open; exclusive use succeeds only when no other copy does.
    virtual bool tryLockExclusive() = 0;
    virtual void unlockExclusive() = 0;
};

} // namespace zv
