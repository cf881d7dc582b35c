/*
 * Hashes and checks passwords in libsodium's crypto_pwhash string format, and writes a new hash
 * into the user table. Hashing and checking both first call initSodium, which initialises the
 * library once per process and raises zv::Error if that failed. When hashing, typed text longer
 * than kPasswordLength is cut; when checking, it is refused.
 */
#include "passwords.h"

#include "app/error.h"
#include "data/database.h"

#include <sodium.h>

namespace zv {

namespace {

void initSodium()
{
    // The static local runs sodium_init only on the first call, and every later call reuses its
    // result.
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
    // The crypto_pwhash string is zero-terminated ASCII, so Latin-1 keeps it byte for byte.
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    // A stored text that could not fit the library's buffer with its terminator, or an empty one,
    // is never passed to verification.
    if (stored.isEmpty() || stored.size() >= int(crypto_pwhash_STRBYTES) || typed.size() > kPasswordLength)
        return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

void StorePassword(Database& db, const QString& user, const QString& typed)
{
    db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = :jelszo WHERE felhasznalo = :kod"),
            {{QStringLiteral("jelszo"), HashPassword(typed)}, {QStringLiteral("kod"), user}});
}

} // namespace zv
