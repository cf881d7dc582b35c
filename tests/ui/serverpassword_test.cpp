// SPDX-License-Identifier: GPL-3.0-or-later
// The masked password prompt against a server that asks for a password: asked once, a right
// password opens, a wrong or a missing one is told in Hungarian, and the password stays out of
// the settings file and the server's log.
#include "base/appcontext.h"
#include "base/error.h"
#include "base/settings.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "support/appfixture.h"
#include "support/errorof.h"
#include "support/modal.h"
#include "support/serverdb.h"
#include "support/testutil.h"
#include "ui/databasechoice.h"
#include "ui/inputdialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace zv;
using zv::test::errorOf;
using zv::test::ServerDatabase;

namespace {

class ServerPasswordTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (!ServerDatabase::available())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        server = std::make_unique<ServerDatabase>();
        Database::createStore(server->uri());
        static int counter = 0;
        role = QStringLiteral("zv_jelszo_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        password = QStringLiteral("Jx%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        // the group the test cluster asks a password of; another test may be making it too
        ServerDatabase::admin(QStringLiteral("DO $$ BEGIN CREATE ROLE zv_jelszoval NOLOGIN; "
                                             "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$"));
        ServerDatabase::admin(
            QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2' IN ROLE zv_jelszoval").arg(role, password));
        uri = QString(server->uri()).replace(QStringLiteral("zelvanor@"), role + u'@');
        PGconn* probe = PQconnectdb(uri.toUtf8().constData());
        const bool asks = PQstatus(probe) != CONNECTION_OK;
        PQfinish(probe);
        if (!asks)
            GTEST_SKIP()
                << "the test server asks no password of zv_jelszoval: start it anew with scripts/pg-test-cluster";
        InstallServerPasswordPrompt();
    }
    void TearDown() override
    {
        SetServerPasswordPrompt({});
        if (server) {
            server.reset(); // its connections end with it
            ServerDatabase::admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        }
        AppFixture::TearDown();
    }

    // Answers the next prompt with `answer`, or cancels it when there is none.
    void answerPrompt(const std::optional<QString>& answer)
    {
        test::onNextModal<Tfrm_InpStr>([this, answer](Tfrm_InpStr& d) {
            ++prompts;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Adatbázis-kiszolgáló"));
            // the address exactly as it is written, its "&" included
            EXPECT_EQ(test::shownText(*d.promptLabel), QStringLiteral("Jelszó (%1):").arg(uri));
            EXPECT_EQ(d.textBox->echoMode(), QLineEdit::Password);
            if (!answer) {
                d.reject();
                return;
            }
            d.textBox->setText(*answer);
            d.accept();
        });
    }

    std::unique_ptr<ServerDatabase> server;
    QString role;
    QString password;
    QString uri;
    int prompts = 0;
};

TEST_F(ServerPasswordTest, ThePromptIsAskedAndOnlyTheRightPasswordOpens)
{
    const struct {
        std::optional<QString> answer;
        const char* message; // nullptr: opens
    } cases[] = {
        {QStringLiteral("rossz-jelszo"), "A kiszolgáló nem fogadta el a felhasználó nevét vagy jelszavát."},
        {std::nullopt, "A kiszolgáló jelszót kér, de nem kapott."},
        {password, nullptr},
    };
    for (const auto& c : cases) {
        const int before = prompts;
        answerPrompt(c.answer);
        Database db;
        const QString error = errorOf([&] { db.open(Database::connectionParams(uri)); });
        EXPECT_EQ(prompts, before + 1) << "asked once";
        if (c.message) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Az adatbázis-kiszolgálóhoz nem sikerült kapcsolódni")))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
            EXPECT_FALSE(db.isOpen());
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT current_user")).toString(), role);
            WriteCatalogue(settingsPath(), {QStringLiteral("Kiszolgáló;") + db.folder() + u';'});
        }
        EXPECT_FALSE(error.contains(password));
    }

    // a password written into the address opens without asking, and is kept nowhere
    QString withPassword = uri;
    withPassword.replace(role + u'@', role + u':' + password + u'@');
    Database db;
    db.open(Database::connectionParams(withPassword));
    EXPECT_EQ(prompts, 3);
    EXPECT_FALSE(db.folder().contains(password));
    WriteCatalogue(settingsPath(), {QStringLiteral("Kiszolgáló;") + db.folder() + u';'});

    const QByteArray settings = readSettings();
    EXPECT_TRUE(settings.contains(role.toUtf8())) << "the catalogue entry was written";
    EXPECT_FALSE(settings.contains(password.toUtf8()));
    QFile log(QDir(qEnvironmentVariable("ZV_TEST_PG_DIR")).filePath(QStringLiteral("server.log")));
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(log.readAll().contains(password.toUtf8()));
    }
}

} // namespace
