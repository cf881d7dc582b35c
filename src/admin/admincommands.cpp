// SPDX-License-Identifier: GPL-3.0-or-later
#include "admincommands.h"

#include "about.h"
#include "catalogue.h"
#include "rights.h"
#include "settingsdialog.h"
#include "sqlwindow.h"
#include "users.h"

#include "base/paths.h"
#include "masterdata/masterdata.h"
#include "ui/commandhost.h"

#include <QFileInfo>

namespace zv {

namespace {

// The actions that ApplyAdminRights refuses together. An administrator-only command that is left
// out of this list is never refused.
const char* const kAdministration[] = {"aFelhaszn", "aSQL", "aAdatbazis", "aArchival", "aBeallit"};

} // namespace

void ApplyAdminRights(CommandHost& host)
{
    // One refusal reason is computed from the database and the same reason is given to every
    // listed action.
    const QString refusal = AdministratorRefusal(host.database());
    for (const char* name : kAdministration)
        host.refuseAction(QLatin1String(name), refusal);
}

void InstallAdminCommands(CommandHost& host)
{
    Database& db = host.database();
    host.enableAction(QStringLiteral("aFelhaszn"), [&host, &db] {
        ShowUsers(db);
        // Rights are applied again after the users dialog closes, because it can change who holds
        // them.
        ApplyAdminRights(host);
    });
    host.enableAction(QStringLiteral("aSQL"), [&host, &db] {
        ShowSqlWindow(db);
        // The member list is refreshed after the SQL window because statements run there may
        // change the members.
        host.refreshMemberList();
    });
    host.enableAction(QStringLiteral("aAdatbazis"), [&host, &db] {
        // The right is checked again when the action fires, before the catalogue opens.
        RequireAdministrator(db);
        ShowDatabaseCatalogue(db, [&host] { host.refreshMemberList(); });
    });
    host.enableAction(QStringLiteral("aArchival"), [&host, &db] {
        RequireAdministrator(db);
        ArchiveDatabase(db, &host.hostWindow());
        host.refreshMemberList();
    });
    host.enableAction(QStringLiteral("aBeallit"), [&host, &db] {
        ShowSettings(db);
        // The settings can change the login switch, so the rights are applied again.
        ApplyAdminRights(host);
    });

    host.enableAction(QStringLiteral("aSugo"),
                      [] { OpenDeliveredFile(QStringLiteral("Help/index.htm"), QStringLiteral("A súgó")); });
    host.enableAction(QStringLiteral("aDoksi"), [] {
        OpenDeliveredFile(QStringLiteral("Doc/Zelvanor.pdf"), QStringLiteral("A program dokumentációja"));
    });
    host.enableAction(QStringLiteral("aFontos"), [] { ShowReadme(); });
    host.enableAction(QStringLiteral("aLevel"), [] { StartDocument(MakerMailAddress()); });
    host.enableAction(QStringLiteral("aHonlap"), [] { StartDocument(QLatin1String(kMakerSite)); });
    // The path is resolved once, when the commands are installed. The action is refused unless
    // that file is executable, because it is started as a program.
    const QString news = DeliveredFile(QStringLiteral("Ujdonsag"));
    host.enableAction(QStringLiteral("aUjdonsag"), [news] { StartDocument(news); });
    if (!QFileInfo(news).isExecutable())
        host.refuseAction(QStringLiteral("aUjdonsag"), QStringLiteral("Az Újdonságok program nincs telepítve."));
    host.enableAction(QStringLiteral("aNevjegy"), [] { ShowAbout(); });

    // The lambdas here and above capture host and db by reference, so both must outlive the main
    // window's actions and the master-data check.
    SetMasterDataEditCheck([&db] { return MasterDataRefusal(db); });
    // Applied last, so that actions enabled above start out refused for a user without the right.
    ApplyAdminRights(host);
}

} // namespace zv
