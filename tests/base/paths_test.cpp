// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/appcontext.h"
#include "base/paths.h"
#include "support/appfixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

using namespace zv;
using zv::test::AppFixture;

// AppFixture supplies the temporary folder dir and app(), the context the functions under test
// read.
class PathsTest : public AppFixture {};

TEST_F(PathsTest, UserFolderIsTheDataFolderPlusZelvanor)
{
    // The environment is process-wide, so XDG_DATA_HOME is saved here and restored at the end;
    // otherwise later tests would see the temporary folder. ZELVANOR_USER_FOLDER is unset so that
    // it cannot take the place of the data folder.
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qunsetenv("ZELVANOR_USER_FOLDER");
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    // reset rebuilds the context from the environment, so it has to come after the environment
    // changes.
    const AppContext& ctx = AppContext::reset();
    EXPECT_EQ(CommonAppDataFolder(), dir.path());
    EXPECT_EQ(ctx.UserFolder, QDir(dir.path()).filePath(QStringLiteral("Zelvanor")));
    EXPECT_EQ(ctx.SettingsPath, QDir(dir.path()).filePath(QStringLiteral("Zelvanor/Zelvanor.ini")));
    EXPECT_EQ(ctx.SortColumnColor, QColor(255, 255, 185));
    if (savedXdg.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedXdg);
}

TEST_F(PathsTest, ClockCanBeFixed)
{
    // fixedToday and fixedNow take the place of the clock for today() and now(). The values are a
    // leap day two seconds before midnight.
    app().fixedToday = QDate(2024, 2, 29);
    app().fixedNow = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58));
    EXPECT_EQ(today(), QDate(2024, 2, 29));
    EXPECT_EQ(now(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
}

// The program waits for a sign that only comes after StartDocument has returned: had
// StartDocument waited for it, it would give up without its answer.
TEST_F(PathsTest, StartDocumentRunsAProgramInTheProgramFolderWithoutWaiting)
{
    QTemporaryDir program;
    app().ProgramFolder = program.path();
    const QString script = QDir(program.path()).filePath(QStringLiteral("hol.sh"));
    // The script polls up to 3000 times at 0.01 s for the file "mehet". It then writes its working
    // folder to a temporary file and renames it, so the test never reads a half-written hol.txt.
    writeFile(script, "#!/bin/sh\n"
                      "i=0\n"
                      "while [ ! -e mehet ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i + 1)); done\n"
                      "[ -e mehet ] && pwd > hol.txt.tmp && mv hol.txt.tmp hol.txt\n");
    // Owner execute permission is needed for the script to run directly.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    StartDocument(QStringLiteral("hol.sh")); // relative to the program folder
    writeFile(QDir(program.path()).filePath(QStringLiteral("mehet")), "");
    const QString out = QDir(program.path()).filePath(QStringLiteral("hol.txt"));
    // Polls every 20 ms for up to 60 s.
    QDeadlineTimer deadline(60000);
    while (!QFileInfo::exists(out) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(out)) << "the program never got the sign: StartDocument waited for it";
    // The output is compared with the canonical path because the temporary folder may be reached
    // through a symlink. A match shows the program ran with the program folder as its working
    // folder.
    EXPECT_EQ(readFile(out).trimmed(), QDir(program.path()).canonicalPath().toLocal8Bit());
}
