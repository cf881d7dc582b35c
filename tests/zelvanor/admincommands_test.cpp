// The administration's commands on the main window: refused with a hint to a user without the
// right while the login is on, open to all with the login off; master data browsable but not
// changeable without the right.
#include "admin/adminfixture.h"
#include "support/modal.h"

#include "admin/admincommands.h"
#include "base/appcontext.h"
#include "masterdata/masterdata.h"
#include "masterdata/masterdatacommands.h"
#include "masterdata/masterdatawindow.h"
#include "members/mainwindow.h"
#include "ui/messageboxes.h"

#include <QAction>

using namespace zv;

namespace {

class AdminCommandsTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        MessageBoxSeam::install();
        addUser(QStringLiteral("Kovacs"), QStringLiteral("titok"));
    }
    void TearDown() override
    {
        SetMasterDataEditCheck({});
        main.reset();
        EXPECT_EQ(test::discardModalActions(), 0);
        MessageBoxSeam::uninstall();
        DatabaseFixture::TearDown();
    }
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

const char* const kAdministration[] = {"aFelhaszn", "aSQL", "aAdatbazis", "aArchival", "aBeallit"};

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
        w.aBezar->trigger();
    });
    main->action(QStringLiteral("aTorzsTipus"))->trigger();
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_F(AdminCommandsTest, AdministratorAndLoginOffOpenEverything)
{
    for (const auto& [login, user] : {std::pair{true, QStringLiteral("rendszergazda")}, std::pair{false, QStringLiteral("Kovacs")}}) {
        install(login, user);
        for (const char* name : kAdministration)
            EXPECT_TRUE(main->action(QLatin1String(name))->isEnabled()) << name << " login " << login;
        test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) {
            EXPECT_TRUE(w.aUj->isEnabled());
            w.aBezar->trigger();
        });
        main->action(QStringLiteral("aTorzsTipus"))->trigger();
    }
}

} // namespace
