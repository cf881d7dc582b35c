#include "base/codepage.h"
#include "base/error.h"
#include "base/inifile.h"
#include "support/appfixture.h"

#include <QDir>
#include <QFileInfo>

using namespace zv;
using zv::test::AppFixture;

namespace {

QByteArray crlf(const QString& text)
{
    return ToCp1250(text).replace("\n", "\r\n");
}

} // namespace

class IniFileTest : public AppFixture {};

TEST_F(IniFileTest, RewriteKeepsEveryOtherByte)
{
    const QString before = QStringLiteral(
        "; Beállítások\n"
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
    ini.writeText(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    ini.writeText(QStringLiteral("Új"), QStringLiteral("kulcs"), QStringLiteral("ő"));
    EXPECT_EQ(readSettings(),
              crlf(QStringLiteral("[A]\nx=1\nz=3\n; about B\n[B]\ny=2\n\n[Új]\nkulcs=ő\n")));
}

TEST_F(IniFileTest, LfOnlyFileIsReadAndWrittenBackWithCrLf)
{
    writeSettings("[A]\nx=1\n\n[B]\ny=text\n");
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
    EXPECT_EQ(ini.readText(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("text"));
    ini.writeInteger(QStringLiteral("A"), QStringLiteral("x"), 2);
    EXPECT_EQ(readSettings(), QByteArray("[A]\r\nx=2\r\n\r\n[B]\r\ny=text\r\n"));
}

TEST_F(IniFileTest, MalformedLinesAreSkippedAndKept)
{
    const QByteArray bytes("garbage before any section\r\n[A]\r\nno equals sign\r\n=no key\r\n"
                           "[broken\r\nx=1\r\n[B]\r\ny= \"quoted value\" \r\n");
    writeSettings(bytes);
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
    EXPECT_EQ(ini.readText(QStringLiteral("A"), QStringLiteral("no equals sign"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_EQ(ini.readText(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("quoted value"));
    ini.writeText(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("v"));
    QByteArray expected = bytes;
    expected.replace("y= \"quoted value\" ", "y=v");
    EXPECT_EQ(readSettings(), expected);
}

TEST_F(IniFileTest, IntegersAndFlagsFallBackToTheirDefaults)
{
    writeSettings("[S]\nnum=abc\nneg=-7\nblank=\nzero=0\nfive=5\n");
    const IniDocument doc = IniFile(settingsPath()).read();
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("num"), 9), 9);
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("neg"), 9), -7);
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("blank"), 9), 9);
    EXPECT_EQ(doc.integer(QStringLiteral("S"), QStringLiteral("missing"), 9), 9);
    EXPECT_EQ(doc.integer(QStringLiteral("missing"), QStringLiteral("num"), 9), 9);
    EXPECT_TRUE(doc.flag(QStringLiteral("S"), QStringLiteral("num"), true));
    EXPECT_FALSE(doc.flag(QStringLiteral("S"), QStringLiteral("zero"), true));
    EXPECT_TRUE(doc.flag(QStringLiteral("S"), QStringLiteral("five"), false));
}

TEST_F(IniFileTest, DeletedKeyReadsAsMissing)
{
    writeSettings("[database]\r\npath=/old\r\nPATH=/dup\r\nother=1\r\n");
    IniFile ini(settingsPath());
    ini.deleteKey(QStringLiteral("Database"), QStringLiteral("Path"));
    EXPECT_EQ(ini.readText(QStringLiteral("database"), QStringLiteral("path")), QString());
    EXPECT_EQ(readSettings(), QByteArray("[database]\r\nother=1\r\n"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite)
{
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.readText(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
    ini.writeFlag(QStringLiteral("A"), QStringLiteral("x"), true);
    EXPECT_EQ(readSettings(), QByteArray("[A]\r\nx=1\r\n"));
}

TEST_F(IniFileTest, FailedWriteRaisesAndLeavesNothing)
{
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
    ini.writeText(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("a\r\n[A]\nx=b"));
    EXPECT_EQ(readSettings(), QByteArray("[A]\r\nx=a  [A] x=b\r\n"));
}
