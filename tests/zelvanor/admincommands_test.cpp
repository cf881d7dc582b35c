// SPDX-License-Identifier: GPL-3.0-or-later
// The administration's commands on the main window: refused with a hint to a user without the
// right while the login is on, open to all with the login off; master data browsable but not
// changeable without the right.
#include "admin/adminfixture.h"
#include "support/modal.h"
#include "support/testutil.h"
#include "testpaths.h"

#include "admin/about.h"
#include "admin/admincommands.h"
#include "base/appcontext.h"
#include "masterdata/masterdata.h"
#include "masterdata/masterdatacommands.h"
#include "masterdata/masterdatawindow.h"
#include "members/mainwindow.h"
#include "ui/messageboxes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zv;

namespace {

// Each test starts from the database fixture with a user named Kovacs added and with message boxes
// recorded by the seam rather than shown, so tests can read them back from
// MessageBoxSeam::shown().
class AdminCommandsTest : public test::DatabaseFixture {
protected:
    // The base setup runs first because addUser needs the database it opens, and the seam is
    // installed before any window exists, so no box can slip past it.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        MessageBoxSeam::install();
        addUser(QStringLiteral("Kovacs"), QStringLiteral("titok"));
    }
    // Teardown runs in reverse order: the master-data edit check is cleared, the main window is
    // dropped, and only then are pending modal handlers counted. A handler that was queued but
    // never met a window counts as a failure.
    void TearDown() override
    {
        SetMasterDataEditCheck({});
        main.reset();
        EXPECT_EQ(test::discardModalActions(), 0);
        MessageBoxSeam::uninstall();
        DatabaseFixture::TearDown();
    }
    // The login flag and the current user are written into app() before a new main window is built
    // over the database. Its member list is opened and both command sets are installed on it. A
    // second call replaces and destroys the earlier window.
    void install(bool login, const QString& user)
    {
        app().Beall.LoginRequired = login;
        app().Beall.CurrentUser = user;
        main = std::make_unique<Tfrm_Main>(*db);
        main->openMemberList();
        InstallMasterDataCommands(*main);
        InstallAdminCommands(*main);
    }
    std::unique_ptr<Tfrm_Main> main;
};

// Action names of the administration commands; each test checks all of them together.
const char* const kAdministration[] = {"aFelhaszn", "aSQL", "aAdatbazis", "aArchival", "aBeallit"};

// With the login on, Kovacs is not the administrator: every administration action is disabled and
// carries the hint as its tooltip, while aNevjegy stays enabled.
TEST_F(AdminCommandsTest, UserWithoutRightsIsRefusedWithAHint)
{
    install(true, QStringLiteral("Kovacs"));
    for (const char* name : kAdministration) {
        QAction* a = main->action(QLatin1String(name));
        EXPECT_FALSE(a->isEnabled()) << name;
        EXPECT_EQ(a->toolTip(), QStringLiteral("Ehhez rendszergazdai jog szükséges.")) << name;
    }
    EXPECT_TRUE(main->action(QStringLiteral("aNevjegy"))->isEnabled());

    // browsing master data stays open; changing it does not
    test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) {
        EXPECT_FALSE(w.aUj->isEnabled());
        EXPECT_FALSE(w.aSzerkeszt->isEnabled());
        EXPECT_FALSE(w.aTorol->isEnabled());
        EXPECT_FALSE(w.aUj->toolTip().isEmpty());
        // Closing the window ends the modal run, so the trigger below returns and the queued
        // handler counts as used.
        w.aBezar->trigger();
    });
    main->action(QStringLiteral("aTorzsTipus"))->trigger();
    // Opening master data without the right shows no message box; the refusal appears only as
    // disabled actions.
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_F(AdminCommandsTest, AdministratorAndLoginOffOpenEverything)
{
    // Two rounds: the administrator with the login on, then an ordinary user with the login off.
    // Each round calls install again on a fresh window.
    for (const auto& [login, user] :
         {std::pair{true, QStringLiteral("rendszergazda")}, std::pair{false, QStringLiteral("Kovacs")}}) {
        install(login, user);
        for (const char* name : kAdministration)
            EXPECT_TRUE(main->action(QLatin1String(name))->isEnabled()) << name << " login " << login;
        // Each round queues its own handler before triggering, and it closes the window so
        // teardown finds none left over.
        test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) {
            EXPECT_TRUE(w.aUj->isEnabled());
            w.aBezar->trigger();
        });
        main->action(QStringLiteral("aTorzsTipus"))->trigger();
    }
}

// The help and the manual are found installed and from the build tree; a missing one is told.
TEST_F(AdminCommandsTest, HelpAndManualAreFoundWhereverTheProgramRunsFromAndAMissingOneIsTold)
{
    // Each case places the program's folder and the delivered file under one temporary root.
    struct Case {
        const char* program; // the program's folder
        const char* file;    // where the delivered file lies
    };
    // The three layouts are a portable folder with Help beside the program, an installed usr/bin
    // that reaches usr/share/zelvanor, and a build/src whose Help lies one level up in build.
    const Case cases[] = {
        {"hordozhato", "hordozhato/Help/index.htm"},
        {"usr/bin", "usr/share/zelvanor/Help/index.htm"},
        {"build/src", "build/Help/index.htm"},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        const QString file = QDir(root.path()).filePath(QLatin1String(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(QDir().mkpath(QDir(root.path()).filePath(QLatin1String(c.program))));
        // The file is created empty; only its existence is looked for.
        QFile(file).open(QIODevice::WriteOnly);
        app().ProgramFolder = QDir(root.path()).filePath(QLatin1String(c.program));
        // DeliveredFile returns the full path of the file it found, here the one created for this
        // layout.
        EXPECT_EQ(DeliveredFile(QStringLiteral("Help/index.htm")), file) << c.program;
    }

    // the build makes both where a program started from it looks
    app().ProgramFolder = QStringLiteral(ZV_BUILD_DIR "/src");
    // Both help and manual are checked against the real build tree, not a temporary root.
    for (const char* delivered : {"Help/index.htm", "Doc/Zelvanor.pdf"})
        EXPECT_TRUE(QFileInfo::exists(DeliveredFile(QLatin1String(delivered)))) << delivered;

    // An empty program folder holds neither file, so both commands must report an error.
    QTemporaryDir empty;
    app().ProgramFolder = empty.path();
    // With the login off the commands are enabled for any user, so a blank user name is enough.
    install(false, QString());
    main->action(QStringLiteral("aSugo"))->trigger();
    main->action(QStringLiteral("aDoksi"))->trigger();
    // The errors come back in the order shown: the help first, then the manual.
    const QStringList errors = test::shownErrors();
    ASSERT_EQ(errors.size(), 2) << errors.join(u'\n').toStdString();
    // The help message names the path it looked for under the program folder itself.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("A súgó nem található: ")
                                     + QDir(empty.path()).filePath(QStringLiteral("Help/index.htm"))))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("A program dokumentációja nem található: ")))
        << errors[1].toStdString();
}

} // namespace
