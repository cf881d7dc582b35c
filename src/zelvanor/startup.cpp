// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "commands.h"
#include "members/mainwindow.h"

#include "admin/login.h"
#include "admin/newdatabase.h"
#include "base/appcontext.h"
#include "base/version.h"
#include "ui/databasechoice.h"
#include "base/error.h"
#include "ui/messageboxes.h"
#include "base/paths.h"
#include "store/database.h"
#include "store/statement.h"
#include "base/inifile.h"
#include "ui/language.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

namespace zv {

namespace {

// The part of the start-up the check of the store may take; a larger store is checked by its
// first damaged read instead.
constexpr int kQuickCheckMs = 150;

int ChooseWithDialog(const QStringList& names, const QStringList& entries)
{
    return ChooseDatabase(names.join(u'\n'), entries, QStringLiteral("Zelvanor program adatbázis választás"));
}

// Everything up to the open connection and the login; false when the program is to end.
// Other errors (a settings file that cannot be written, an old database) are raised.
bool OpenDatabase(Session& s, const ChooseDatabaseFn& choose)
{
    AppContext& ctx = app();
    ApplyPortableInstallation(ctx);
    // before anything is made on a first start
    IniFile(ctx.SettingsPath).checkReadable();
    CreateDefaultDatabases();
    if (!ReadSettings(choose ? choose : ChooseWithDialog))
        return false;

    const QString folder = ctx.Beall.DatabaseFolder;
    if (!Database::isServerLocation(folder) && !QFileInfo(folder).isDir()) {
        ShowError(QStringLiteral("Nem létező adatbázis mappa."));
        return false;
    }

    s.db = std::make_unique<Database>(QStringLiteral("regiszter"));
    try {
        s.db->open(Database::connectionParams(folder));
    } catch (const Error& e) {
        ShowError(Database::holdsOldTables(folder)
                      ? Database::oldTablesMessage(folder)
                      : QStringLiteral("Adatbázis megnyitása sikertelen\n\n%1").arg(e.message()));
        return false;
    }
    if (s.db->quickCheck(kQuickCheckMs) == Database::CheckResult::Damaged)
        ShowError(QStringLiteral("Az adatbázis ellenőrzése hibát talált: %1\n\n%2").arg(folder, corruptMessage()));

    ReadLoginSetting(*s.db);
    if (!ctx.Beall.LoginRequired) {
        ctx.Beall.CurrentUser = QStringLiteral("rendszergazda");
        return true;
    }
    return RunLogin(*s.db);
}

} // namespace

Session::Session() = default;
Session::~Session() = default;

std::unique_ptr<Session> StartUp(const ChooseDatabaseFn& choose)
{
    QApplication::setApplicationName(QStringLiteral("Zelvanor"));
    auto s = std::make_unique<Session>();
    InstallServerPasswordPrompt();
    try {
        if (!OpenDatabase(*s, choose))
            return nullptr;
        s->main = std::make_unique<Tfrm_Main>(*s->db);
        ApplyLanguage(*s->main);
        // never run on a closed member table: a failure here ends the program too
        s->main->openMemberList();
        InstallCommands(*s->main);
        s->main->headerPanel().setText(QStringLiteral("Zelvanor V" ZV_VERSION));
    } catch (const Error& e) {
        ShowError(e.message());
        return nullptr;
    }
    return s;
}

} // namespace zv
