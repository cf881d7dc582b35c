// SPDX-License-Identifier: GPL-3.0-or-later
// A server's address as libpq reads it: every form libpq takes is kept as written less its
// password, and one that cannot be read is refused with the reason, never quoting it.
#include "store/database.h"
#include "store/pgconnection.h"
#include "support/errorof.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

const QString kSecret = QStringLiteral("Titok");

TEST(ServerAddress, EveryFormIsKeptWithoutItsPasswordOrRefusedWithTheReason)
{
    struct Case {
        const char* address;
        const char* stored; // nullptr: refused
        const char* reason; // a part of the refusal
    };
    const Case cases[] = {
        // several hosts
        {"postgresql://klub:KetTitok2@szerver1:5432,szerver2:5432/zelvanor",
         "postgresql://klub@szerver1:5432,szerver2:5432/zelvanor", nullptr},
        // IPv6 in brackets, a percent-encoded "@" in the password
        {"postgresql://klub:Ket%40Titok2@[2001:db8::1]:5432/zelvanor", "postgresql://klub@[2001:db8::1]:5432/zelvanor",
         nullptr},
        // an empty password, the short prefix
        {"postgres://klub:@szerver/zelvanor", "postgres://klub@szerver/zelvanor", nullptr},
        // the password among the options, its name percent-encoded too, and the key's password
        {"postgresql://klub@szerver/zelvanor?password=KetTitok2&sslmode=require&pass%77ord=KetTitok2",
         "postgresql://klub@szerver/zelvanor?sslmode=require", nullptr},
        {"postgresql://szerver/zelvanor?sslpassword=KetTitok2", "postgresql://szerver/zelvanor", nullptr},
        // a socket folder as the host, percent-encoded
        {"postgresql://klub:KetTitok2@%2Fvar%2Frun%2Fpostgresql/zelvanor",
         "postgresql://klub@%2Fvar%2Frun%2Fpostgresql/zelvanor", nullptr},
        // the test cluster's form, without a password: unchanged
        {"postgresql://zelvanor@/postgres?host=/tmp/zv-pg.abc&port=20001",
         "postgresql://zelvanor@/postgres?host=/tmp/zv-pg.abc&port=20001", nullptr},
        // the key=value form: plain, quoted with an escaped quote, with an escaped blank
        {"host=szerver1,szerver2 port=5432,5433 dbname=zelvanor user=klub password=KetTitok2",
         "host=szerver1,szerver2 port=5432,5433 dbname=zelvanor user=klub", nullptr},
        {"host=szerver dbname='zel vanor'  password = 'Ket \\'Titok2' user=klub",
         "host=szerver dbname='zel vanor' user=klub", nullptr},
        {"password=Ket\\ Titok2 host=szerver dbname=zelvanor", "host=szerver dbname=zelvanor", nullptr},
        // what cannot be read
        {"postgresql://klub:KetTitok2@szerver1:5432,szerver2:port/zelvanor", nullptr, "a port csak"},
        {"postgresql://klub:KetTitok2@szerver:99999/zelvanor", nullptr, "a port csak"},
        {"postgresql://klub:Ket@Titok2@szerver/zelvanor", nullptr, "@ jel"},
        {"postgresql://klub:12345/KetTitok2@szerver/zelvanor", nullptr, "@ jel"},
        {"postgresql://klub:Ket%4Titok2@szerver/zelvanor", nullptr, "%-jel"},
        {"postgresql://klub@szerver/zelvanor?jelszo=KetTitok2", nullptr, "nem a szabványos formájú"},
        {"POSTGRESQL://klub:KetTitok2@szerver/zelvanor", nullptr, "kisbetűvel"},
        {"host=szerver password='KetTitok2", nullptr, "lezáratlan idézőjel"},
        {"host=szerver KetTitok2", nullptr, "hiányzik az = jel"},
        {"host=szerver\npassword=KetTitok2", nullptr, "vezérlőkarakter"},
    };
    for (const Case& c : cases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_TRUE(Database::isServerLocation(address)) << c.address;
        QString stored;
        const QString error = test::errorOf([&] { stored = PgConnection::withoutPassword(address); });
        EXPECT_FALSE(error.contains(kSecret)) << error.toStdString();
        EXPECT_FALSE(stored.contains(kSecret)) << stored.toStdString();
        if (c.stored) {
            EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.address << "\n" << error.toStdString();
            EXPECT_EQ(PgConnection::holdsPassword(address), stored != address) << c.address;
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Az adatbázis-kiszolgáló címe nem értelmezhető: ")))
                << c.address << "\n"
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.address << "\n" << error.toStdString();
            EXPECT_FALSE(PgConnection::holdsPassword(address)) << c.address;
        }
    }
}

TEST(ServerAddress, FoldersAreNotServerAddresses)
{
    for (const char* folder : {"/home/klub/Zelvanor/Data", "C:\\Zelvanor\\Data", "Data_eles", "/adat/a=b"})
        EXPECT_FALSE(Database::isServerLocation(QString::fromUtf8(folder))) << folder;
    for (const char* address :
         {"postgresql://szerver/zelvanor", "Postgres://szerver", " dbname = zelvanor", "host=szerver"})
        EXPECT_TRUE(Database::isServerLocation(QString::fromUtf8(address))) << address;
}

} // namespace
