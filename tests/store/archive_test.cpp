// ZIP archives of a database folder: what goes in, under which names, and a store copy that is
// whole even while another connection writes.
#include "store/archive.h"
#include "support/datatest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zv;
using zv::test::StoreTest;
using zv::test::errorOf;

namespace {

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // names as UTF-8
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST_F(StoreTest, ArchiveHoldsEveryFileWithRelativeNamesAndAWholeStoreCopy)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes tag')"));
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("Fotók")));
    writeFile(folder.filePath(QStringLiteral("Fotók/Kovács Éva.jpg")), QByteArray(10000, 'j'));
    writeFile(folder.filePath(QStringLiteral(".rejtett")), "hidden");
    writeFile(folder.filePath(QStringLiteral("zelvanor.sqlite-journal")), "a journal of the moment");
    // an earlier archive inside the folder is replaced, and not packed into itself
    const QString zip = folder.filePath(QStringLiteral("20261213.zip"));
    writeFile(zip, "earlier archive");

    // another connection is in the middle of a write while the archive is taken
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(dir.path()));
    {
        Database::WriteTransaction pending(other);
        other.exec(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (2, 'Félbehagyott')"));
        WriteArchive(dir.path(), zip, 9);
    }

    int rc = -1;
    run(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &rc);
    EXPECT_EQ(rc, 0) << "unzip -t passes";
    QStringList names = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral(".rejtett"), QStringLiteral("Fotók/Kovács Éva.jpg"),
                                  QStringLiteral("zelvanor.sqlite")}))
        << "relative UTF-8 names; no journal, lock file or archive";

    // the store in the archive opens whole, with the committed row only
    QTemporaryDir out;
    run(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("zelvanor.sqlite"), QStringLiteral("-d"), out.path()});
    Database copy(QStringLiteral("masolat"));
    copy.open(Database::connectionParams(out.path()));
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT group_concat(Tipus_nev) FROM tipus")).toString(), QStringLiteral("Rendes tag"));
}

TEST_F(StoreTest, ArchiveFailureKeepsTheEarlierArchive)
{
    QTemporaryDir elsewhere;
    const QString zip = QDir(elsewhere.path()).filePath(QStringLiteral("mentes.zip"));
    writeFile(zip, "earlier archive");
    EXPECT_FALSE(errorOf([&] { WriteArchive(dir.filePath(QStringLiteral("nincs")), zip, 1); }).isEmpty());
    // a file that cannot be read half-way through: a link to nothing
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/file"), QDir(dir.path()).filePath(QStringLiteral("torott"))));
    EXPECT_TRUE(errorOf([&] { WriteArchive(dir.path(), zip, 1); }).contains(QStringLiteral("torott")));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier archive"));
    EXPECT_FALSE(QFile::exists(zip + QStringLiteral(".part")));
}
