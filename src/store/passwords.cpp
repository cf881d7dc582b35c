#include "store/passwords.h"

#include "base/error.h"
#include "store/database.h"

#include <sodium.h>

namespace zv {

namespace {

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("A jelszókezelő nem indítható el."));
}

} // namespace

QString HashPassword(const QString& typed)
{
    initSodium();
    const QByteArray utf8 = typed.left(kPasswordLength).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("A jelszó nem menthető: kevés a szabad memória."));
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) && stored.size() < int(crypto_pwhash_STRBYTES);
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    if (stored.isEmpty() || stored.size() >= int(crypto_pwhash_STRBYTES) || typed.size() > kPasswordLength)
        return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

void StorePassword(Database& db, const QString& user, const QString& current, const QString& typed)
{
    const QString hash = HashPassword(typed);
    const QVariantMap params{{QStringLiteral("kod"), user},
                             {QStringLiteral("regi"), current.isEmpty() ? QVariant() : QVariant(current)},
                             {QStringLiteral("jelszo"), hash}};
    Database::WriteTransaction transaction(db);
    if (db.scalar(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = :kod AND jelszo IS :regi"),
                  params)
            .toInt()
        != 1)
        throw Error(QStringLiteral("A felhasználó adatait időközben egy másik felhasználó módosította vagy "
                                   "törölte, ezért az új jelszó nem menthető."));
    db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = :jelszo WHERE felhasznalo = :kod"), params);
    transaction.commit();
}

} // namespace zv
