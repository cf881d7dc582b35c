// SPDX-License-Identifier: GPL-3.0-or-later
#include "rights.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "store/database.h"

namespace zv {

namespace {

// "I" when the logged-in user has the right; read from the store each time, so a change in the
// users window counts at once.
bool hasRight(Database& db, const char* field)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM felhasznalo WHERE felhasznalo = :kod").arg(QLatin1String(field)),
                     {{QStringLiteral("kod"), app().Beall.CurrentUser}})
               .toString()
           == u"I";
}

} // namespace

QString AdministratorRefusal(Database& db)
{
    if (!app().Beall.LoginRequired || hasRight(db, "rendszergazda"))
        return {};
    return QStringLiteral("Ehhez rendszergazdai jog szükséges.");
}

QString MasterDataRefusal(Database& db)
{
    if (!app().Beall.LoginRequired || hasRight(db, "torzsszerkeszt") || hasRight(db, "rendszergazda"))
        return {};
    return QStringLiteral("A törzsadatok módosításához törzsadat-szerkesztési jog szükséges.");
}

void RequireAdministrator(Database& db)
{
    if (const QString refusal = AdministratorRefusal(db); !refusal.isEmpty())
        throw Error(refusal);
}

} // namespace zv
