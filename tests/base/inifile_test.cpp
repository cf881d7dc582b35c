// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/codepage.h"
#include "base/error.h"
#include "base/inifile.h"
#include "support/appfixture.h"
#include "support/errorof.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace zv;
using zv::test::AppFixture;

namespace {

// Encodes the text in code page 1250 and turns each LF into CRLF, giving the bytes the settings
// file holds; the text must contain no CR already.
QByteArray crlf(const QString& text)
{
    return ToCp1250(text).replace("\n", "\r\n");
}

} // namespace

class IniFileTest : public AppFixture {};

// The rewrite keeps comments, blank lines and other sections byte for byte; only the changed line
// is written again, as key=value with no spaces around the sign.
TEST_F(IniFileTest, RewriteKeepsEveryOtherByte)
{
    const QString before = QStringLiteral("; Beállítások\n"
                                          "[Alapertek]\n"
                                          "Betumeret=10\n"
                                          "\n"
                                          "[Szótár]\n"
                                          "; megjegyzés: ő és ű\n"
                                          "Kulcs=érték\n"
                                          "Város = Győr\n"
                                          "\n"
                                          "[Dymo]\n"
                                          "Printer=LabelWriter\n");
    writeSettings(crlf(before));

    IniFile ini(settingsPath());
    // Section and key names match whatever their case, accented letters too; the rewritten line
    // keeps the file's own spelling "Város".
    EXPECT_EQ(ini.readText(QStringLiteral("SZÓTÁR"), QStringLiteral("város")), QStringLiteral("Győr"));
    ini.writeText(QStringLiteral("szótár"), QStringLiteral("VÁROS"), QStringLiteral("Pécs"));

    QString after = before;
    after.replace(QStringLiteral("Város = Győr"), QStringLiteral("Város=Pécs"));
    EXPECT_EQ(readSettings(), crlf(after));
}

TEST_F(IniFileTest, NewKeysAndSectionsGoWhereTheyBelong)
{
    writeSettings(crlf(QStringLiteral("[A]\nx=1\n; about B\n[B]\ny=2\n")));
    IniFile ini(settingsPath());
    // A new key goes after the last key of its section, before the comment "; about B", which
    // belongs to the next section; the section keeps its spelling "[A]".
    ini.writeText(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    // A new section is appended at the end after a blank line.
    ini.writeText(QStringLiteral("Új"), QStringLiteral("kulcs"), QStringLiteral("ő"));
    EXPECT_EQ(readSettings(), crlf(QStringLiteral("[A]\nx=1\nz=3\n; about B\n[B]\ny=2\n\n[Új]\nkulcs=ő\n")));
}

TEST_F(IniFileTest, LfOnlyFileIsReadAndWrittenBackWithCrLf)
{
    // An LF-only file reads normally, and rewriting it turns each line end into CRLF.
    writeSettings("[A]\nx=1\n\n[B]\ny=text\n");
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
    EXPECT_EQ(ini.readText(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("text"));
    ini.writeInteger(QStringLiteral("A"), QStringLiteral("x"), 2);
    EXPECT_EQ(readSettings(), QByteArray("[A]\r\nx=2\r\n\r\n[B]\r\ny=text\r\n"));
}

TEST_F(IniFileTest, MalformedLinesAreSkippedAndKept)
{
    // "[broken" is not taken as a section header, so x=1 still belongs to [A]; a line with no
    // equals sign or with no key is kept as it stands but gives no value.
    const QByteArray bytes("garbage before any section\r\n[A]\r\nno equals sign\r\n=no key\r\n"
                           "[broken\r\nx=1\r\n[B]\r\ny= \"quoted value\" \r\n");
    writeSettings(bytes);
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
    EXPECT_EQ(ini.readText(QStringLiteral("A"), QStringLiteral("no equals sign"), QStringLiteral("-")),
              QStringLiteral("-"));
    // On reading, the spaces around the value are trimmed and the double quotes removed.
    EXPECT_EQ(ini.readText(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("quoted value"));
    ini.writeText(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("v"));
    QByteArray expected = bytes;
    expected.replace("y= \"quoted value\" ", "y=v");
    EXPECT_EQ(readSettings(), expected);
}

TEST_F(IniFileTest, IntegersAndFlagsFallBackToTheirDefaults)
{
    // A non-number, a blank value, a missing key or a missing section each yield the given
    // default; a negative number reads normally.
    writeSettings("[S]\nnum=abc\nneg=-7\nblank=\nzero=0\nfive=5\n");
    const IniDocument doc = IniFile(settingsPath()).read();
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("num"), 9), 9);
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("neg"), 9), -7);
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("blank"), 9), 9);
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("missing"), 9), 9);
    EXPECT_EQ(doc.integer(QStringLiteral("missing"), QStringLiteral("num"), 9), 9);
    EXPECT_TRUE(doc.flag(QStringLiteral("S"), QStringLiteral("num"), true));
    // 0 reads as false and 5 as true.
    EXPECT_FALSE(doc.flag(QStringLiteral("S"), QStringLiteral("zero"), true));
    EXPECT_TRUE(doc.flag(QStringLiteral("S"), QStringLiteral("five"), false));
}

TEST_F(IniFileTest, DeletedKeyReadsAsMissing)
{
    writeSettings("[database]\r\npath=/old\r\nPATH=/dup\r\nother=1\r\n");
    IniFile ini(settingsPath());
    // Every line whose key matches, whatever its case, is removed: path and PATH both go.
    ini.deleteKey(QStringLiteral("Database"), QStringLiteral("Path"));
    EXPECT_EQ(ini.readText(QStringLiteral("database"), QStringLiteral("path")), QString());
    EXPECT_EQ(readSettings(), QByteArray("[database]\r\nother=1\r\n"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite)
{
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.readText(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
    // Writing to a missing file creates it; true is stored as 1.
    ini.writeFlag(QStringLiteral("A"), QStringLiteral("x"), true);
    EXPECT_EQ(readSettings(), QByteArray("[A]\r\nx=1\r\n"));
}

TEST_F(IniFileTest, FailedWriteRaisesAndLeavesNothing)
{
    // The folder "nincs" does not exist, so the write fails; the error names the path, and the
    // folder is not made.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nincs/Zelvanor.ini"));
    IniFile ini(path);
    try {
        ini.writeText(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        FAIL() << "no error raised";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("beállítások mentése nem sikerült")));
        EXPECT_TRUE(e.message().contains(path));
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
}

TEST_F(IniFileTest, LineBreakInAValueCannotAddLines)
{
    IniFile ini(settingsPath());
    // CR and LF in a value each become a space, so "a\r\n[A]\nx=b" stays one line, "a  [A] x=b",
    // and adds no section or key.
    ini.writeText(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("a\r\n[A]\nx=b"));
    EXPECT_EQ(readSettings(), QByteArray("[A]\r\nx=a  [A] x=b\r\n"));
}

// A full disk: the write stops part way. The file keeps its old bytes and the user is told why.
TEST_F(IniFileTest, FullDiskKeepsTheOldFileAndSaysWhy)
{
    const QByteArray before = crlf(QStringLiteral("[Adatbazis]\nConStr1=1. Teszt adatbázis;/adat/Data;\n"
                                                  "ConStr2=2. Éles adatbázis;/adat/Data_eles;\n"));
    writeSettings(before);
    const QString message = test::errorOf([&] {
        // The FullDisk object lives only inside the lambda, so the checks after it read the file
        // with the disk free again.
        const test::FullDisk full(64);
        IniFile(settingsPath())
            .writeText(QStringLiteral("Alapertek"), QStringLiteral("AlapVaros"), QStringLiteral("Budapest"));
    });

    EXPECT_TRUE(message.startsWith(QStringLiteral("A beállítások mentése nem sikerült"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Nincs elég hely a lemezen."))) << message.toStdString();
    EXPECT_EQ(readSettings(), before);
    // No temporary file is left behind after the failed write.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

// Two copies rewriting the file at once keep each other's keys.
TEST_F(IniFileTest, ConcurrentWritersLoseNoKey)
{
    constexpr int kKeys = 100;
    // The two threads write 100 keys each under different prefixes into the same file; every one
    // of the 200 must survive, so no write may drop the other thread's earlier keys.
    const auto writer = [this](const QString& prefix) {
        IniFile ini(settingsPath());
        for (int i = 0; i < kKeys; ++i)
            ini.writeInteger(QStringLiteral("Teszt"), prefix + QString::number(i), i);
    };
    std::thread first(writer, QStringLiteral("a"));
    std::thread second(writer, QStringLiteral("b"));
    first.join();
    second.join();
    const IniDocument doc = IniFile(settingsPath()).read();
    int kept = 0;
    for (const QString& prefix : {QStringLiteral("a"), QStringLiteral("b")})
        for (int i = 0; i < kKeys; ++i)
            kept += doc.integer(QStringLiteral("Teszt"), prefix + QString::number(i), -1) == i;
    EXPECT_EQ(kept, 2 * kKeys);
}

// A value code page 1250 cannot hold turns the file into UTF-8 with a byte-order mark (every
// other line kept); such a file reads back, its first section too.
TEST_F(IniFileTest, ValueOutsideTheCodePageMakesTheFileUtf8)
{
    // The comment holds a letter code page 1250 can write, so this file starts in that code page.
    writeSettings(crlf(QStringLiteral("; Győr\n[Alapertek]\nAlapVaros=Pécs\n")));
    const QString greek = QStringLiteral("1. Teszt adatbázis;/home/Ελένη/Zelvanor/Data;");
    IniFile ini(settingsPath());
    ini.writeText(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), greek);
    const QByteArray bytes = readSettings();
    // The whole file is written again in UTF-8 behind the mark, the old comment and section
    // included, and the new section is appended after a blank line.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF")
                         + QStringLiteral("; Győr\r\n[Alapertek]\r\nAlapVaros=Pécs\r\n\r\n"
                                          "[Adatbazis]\r\nConStr1=%1\r\n")
                               .arg(greek)
                               .toUtf8());
    EXPECT_EQ(ini.readText(QStringLiteral("adatbazis"), QStringLiteral("constr1")), greek);
    EXPECT_EQ(ini.readText(QStringLiteral("Alapertek"), QStringLiteral("AlapVaros")), QStringLiteral("Pécs"));
    // a later plain value keeps the file UTF-8
    ini.writeText(QStringLiteral("Alapertek"), QStringLiteral("AlapVaros"), QStringLiteral("Győr"));
    EXPECT_TRUE(readSettings().startsWith("\xEF\xBB\xBF[") == false);
    // After a value code page 1250 can hold is written, the mark stays and the comment still
    // follows it, now in UTF-8.
    EXPECT_TRUE(readSettings().startsWith("\xEF\xBB\xBF; Gy\xC5\x91r"));

    // A UTF-8 file with the mark is read as UTF-8, and the section right after the mark is found.
    writeSettings("\xEF\xBB\xBF[Adatbazis]\r\nConStr1=1. Teszt;/tmp/uf_\xD0\x94\xD0\xBE\xD0\xBC;\r\n");
    EXPECT_EQ(ini.readText(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")),
              QStringLiteral("1. Teszt;/tmp/uf_Дом;"));
}

TEST_F(IniFileTest, SomethingUnreadableInThePlaceOfTheFileIsReported)
{
    IniFile ini(settingsPath());
    // A missing file is no error; a folder at the file's path is reported.
    EXPECT_NO_THROW(ini.checkReadable()); // missing is fine
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    EXPECT_TRUE(test::errorOf([&] { ini.checkReadable(); }).contains(QStringLiteral("nem olvasható")));
}

TEST_F(IniFileTest, TheFileIsForTheUserAloneAndKilledWritesLeaveNoTemporaryBehind)
{
    // umask 002 would let the group write; the file is also made readable for others, so the check
    // after the write shows the permissions being narrowed to the owner.
    const mode_t umask = ::umask(002);
    writeSettings("[Alapertek]\r\nKezdoJelszo=Titok\r\n");
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFile::permissions(settingsPath()) | QFileDevice::ReadOther));
    // what copies killed in the middle of a write left beside the file
    const QString killed = settingsPath() + QStringLiteral(".4242-1.tmp");
    writeFile(killed, "[Alapertek]\r\n");
    writeFile(settingsPath() + QStringLiteral(".4243-7.tmp"), "");
    IniFile(settingsPath()).writeText(QStringLiteral("Alapertek"), QStringLiteral("Nyelv"), QStringLiteral("magyar"));
    ::umask(umask);
    EXPECT_EQ(QFile::permissions(settingsPath()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
    // The key that was already there survives the rewrite.
    EXPECT_EQ(IniFile(settingsPath()).readText(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo")),
              QStringLiteral("Titok"));
}
