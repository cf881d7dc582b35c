// SPDX-License-Identifier: GPL-3.0-or-later
// The member import: any file either imports whole or is refused with zv::Error, and a refused
// import stores nothing. One store in a temporary folder serves every input; what an import adds
// is removed before the next.
#include "base/error.h"
#include "exchange/memberimport.h"
#include "store/database.h"
#include "store/statement.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

zv::Database& store()
{
    static QTemporaryDir dir;
    static zv::Database db;
    if (!db.isOpen()) {
        zv::Database::createStore(dir.path());
        db.open(zv::Database::connectionParams(dir.path()));
    }
    return db;
}

qint64 memberCount(zv::Database& db)
{
    zv::Statement st(db.handle(), QStringLiteral("SELECT count(*) FROM ugyfel"));
    st.step();
    return st.columnInt64(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    zv::Database& db = store();
    const zv::UncollectedStatements ownSql;
    QString text;
    try {
        text = zv::DecodeImportText(bytes);
    } catch (const zv::Error&) {
        return 0;
    }
    int added = 0;
    bool refused = false;
    try {
        added = zv::ImportMembers(db, text);
    } catch (const zv::Error&) {
        refused = true;
    }
    const qint64 stored = memberCount(db);
    if (refused ? stored != 0 : stored != added)
        __builtin_trap(); // a refused import stored something, or the count is not what is stored
    if (stored > 0)
        db.exec(QStringLiteral("DELETE FROM ugyfel"));
    return 0;
}
