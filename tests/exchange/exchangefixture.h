// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small club in a fresh store, its member table set up as the member list shows it, and
// helpers to read back what an export wrote.
#include "support/datatest.h"

#include "base/progress.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include <memory>

namespace zv::test {

// A writer's progress that asks it to stop once `rows` rows are told done.
inline Progress StopAfter(int rows)
{
    auto done = std::make_shared<int>(0);
    Progress progress;
    progress.step = [done](int told) { *done = told; };
    progress.stop = [done, rows] { return *done >= rows; };
    return progress;
}

class ExchangeTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        db.exec(QStringLiteral(
                    "INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Felnőtt');"
                    "INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (1, 'Úszás'), (2, 'Atlétika');"
                    "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Tipus, Dat_szul, Aktiv, Szakosztaly, Megjegyzes)"
                    "  VALUES (1, 'Árva Éva', 42, 1, '1980-03-15', 'I', 1, :remark),"
                    "         (2, 'Bodó Béla', 7, 1, NULL, 'N', 2, NULL),"
                    "         (3, 'O''Hara Kató', 123, 1, '2001-12-01', 'I', 1, NULL)"),
                {{QStringLiteral("remark"), QStringLiteral("a\r\nb;c")}});
        types = std::make_unique<Table>(db, QStringLiteral("tipus"));
        sections = std::make_unique<Table>(db, QStringLiteral("szakosztaly"));
        members = std::make_unique<Table>(db, QStringLiteral("ugyfel"));
        setupMemberFields(*members, *types, *sections);
        members->fieldByName(QStringLiteral("Ugyfel_nev")).setDisplayLabel(QStringLiteral("tag"));
        members->fieldByName(QStringLiteral("Sorszam")).setDisplayLabel(QStringLiteral("sorszám"));
        members->fieldByName(QStringLiteral("Sorszam")).setDisplayFormat(QStringLiteral("00000"));
        members->setOrderFields(QStringLiteral("Ugyfel_nev"));
        types->open();
        sections->open();
        members->open();
    }
    void TearDown() override
    {
        members.reset();
        sections.reset();
        types.reset();
        StoreTest::TearDown();
    }

    QList<int> fieldsNamed(const QStringList& names) const
    {
        QList<int> fields;
        for (const QString& n : names)
            fields << members->fieldByName(n).index();
        return fields;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A python3 program's output on a file; empty with a reason in *skip when the reader is
    // missing.
    static QString runPython(const QString& program, const QString& file, QString* skip, const char* module)
    {
        // the system's python, which the Debian reader packages serve, before any other on the path
        const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import %1").arg(QLatin1String(module))});
        if (!probe.waitForFinished(20000) || probe.exitCode() != 0) {
            *skip = QStringLiteral("python3 with %1 is not installed").arg(QLatin1String(module));
            return {};
        }
        QProcess p;
        p.start(python, {QStringLiteral("-c"), program, file});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    }

    std::unique_ptr<Table> types;
    std::unique_ptr<Table> sections;
    std::unique_ptr<Table> members;
};

} // namespace zv::test
