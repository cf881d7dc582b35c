// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/passwords.h"

#include "base/error.h"
#include "store/database.h"

#include <sodium.h>

namespace zv {

namespace {

void initSodium()
{
    // The static keeps sodium_init's outcome, so a failure is not retried and every later call
    // throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Error(QStringLiteral("A jelszókezelő nem indítható el."));
}

// A hash of nothing anyone types, made with the same settings as every stored one: a login with
// an unknown code or an empty stored password checks against it, so it costs the same time as
// a wrong password and the time does not tell which codes exist.
const char kStandInHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$q7UB38iXHGBEOUfEmpw44A$QZZizBXZPsNy900nSq70EhqHOTdH2hffEggxXPFqJ/4";

} // namespace

QString HashPassword(const QString& typed)
{
    if (typed.isEmpty())
        throw Error(QStringLiteral("Az új jelszó nem lehet üres."));
    initSodium();
    // The cut counts characters, not UTF-8 bytes, and is the same one PasswordMatches makes before
    // verifying.
    const QByteArray utf8 = typed.left(kPasswordLength).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Error(QStringLiteral("A jelszó nem menthető: kevés a szabad memória."));
    // The encoded hash string is ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored)
{
    // The hash string must fit in crypto_pwhash_STRBYTES together with its terminating NUL, hence
    // the strict comparison.
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) && stored.size() < int(crypto_pwhash_STRBYTES);
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    initSodium();
    // A stored value too long for the hash buffer, or a typed text that is empty or over 10
    // characters, can never match.
    const bool comparable = !stored.isEmpty() && stored.size() < int(crypto_pwhash_STRBYTES) && !typed.isEmpty()
                            && typed.size() <= kPasswordLength;
    const QByteArray hash = comparable ? stored.toLatin1() : QByteArray(kStandInHash);
    const QByteArray utf8 = typed.left(kPasswordLength).toUtf8();
    // The verify runs in every case, against kStandInHash when nothing can match, and is combined
    // with comparable only afterwards, so no path skips the hashing work.
    const bool verified = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
    return comparable && verified;
}

void StorePassword(Database& db, const QString& user, const QString& current, const QString& typed)
{
    // Hashing first refuses an empty password before the database is touched and keeps the slow
    // hashing outside the write transaction.
    const QString hash = HashPassword(typed);
    // An empty current is bound as null, which IS NOT DISTINCT FROM matches only to a null stored
    // password.
    const QVariantMap params{{QStringLiteral("kod"), user},
                             {QStringLiteral("regi"), current.isEmpty() ? QVariant() : QVariant(current)},
                             {QStringLiteral("jelszo"), hash}};
    Database::WriteTransaction transaction(db);
    // The check and the update share one write transaction; a count other than 1 means the user
    // was deleted or the stored password no longer equals current.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = :kod "
                                 "AND jelszo IS NOT DISTINCT FROM :regi"),
                  params)
            .toInt()
        != 1)
        throw Error(QStringLiteral("A felhasználó adatait időközben egy másik felhasználó módosította vagy "
                                   "törölte, ezért az új jelszó nem menthető."));
    db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = :jelszo WHERE felhasznalo = :kod"), params);
    transaction.commit();
}

int AdministratorsWithPassword(Database& db, const QString& except)
{
    // Null and empty stored passwords are not counted; an empty except is bound as null.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE rendszergazda = 'I' "
                               "AND jelszo IS NOT NULL AND jelszo <> '' AND felhasznalo IS NOT :kod"),
                {{QStringLiteral("kod"), except.isEmpty() ? QVariant() : QVariant(except)}})
        .toInt();
}

bool LoginLocksEveryoneOut(Database& db)
{
    const QStringList tables = db.tableNames();
    if (!tables.contains(QStringLiteral("beallit"), Qt::CaseInsensitive)
        || !tables.contains(QStringLiteral("felhasznalo"), Qt::CaseInsensitive))
        return false; // the program asks for the upgrade first
    // the first row is the one the program reads
    return db.scalar(QStringLiteral("SELECT vanbelep FROM beallit ORDER BY beallit LIMIT 1")).toString() == u"I"
           && AdministratorsWithPassword(db) == 0;
}

} // namespace zv
