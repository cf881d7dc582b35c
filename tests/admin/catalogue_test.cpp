// SPDX-License-Identifier: GPL-3.0-or-later
// The database catalogue window and the archives: rewrite order, the refusals that keep the
// catalogue whole, consistent archives with relative names, and a restore round trip.
#include "store/archive.h"
#include "admin/catalogue.h"
#include "adminfixture.h"
#include "support/modal.h"
#include "support/serverdb.h"
#include "support/testutil.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/settings.h"
#include "store/backup.h"
#include "store/memorytable.h"
#include "store/table.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QPushButton>
#include <QAction>
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

using namespace zv;
using zv::test::shownErrors;

namespace {

class CatalogueTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (IsSkipped())
            return;
        MessageBoxSeam::install();
        FileDialogSeam::install();
        app().fixedToday = QDate(2025, 1, 31);
        app().Beall.DatabaseFolder = folder;
    }
    void TearDown() override
    {
        FileDialogSeam::uninstall();
        MessageBoxSeam::uninstall();
        DatabaseFixture::TearDown();
    }
    QString settingsText() { return QString::fromLatin1(readSettings()); }

    static QStringList entryNames(const QString& zip)
    {
        QStringList names;
        unzFile z = unzOpen64(QFile::encodeName(zip).constData());
        if (!z)
            return names;
        for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
            unz_file_info64 info{};
            char name[1024];
            unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            EXPECT_TRUE(info.flag & (1 << 11)) << name << ": names are flagged UTF-8";
            names << QString::fromUtf8(name);
        }
        unzClose(z);
        return names;
    }
    static int unzipTest(const QString& zip)
    {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip});
        p.waitForFinished(30000);
        return p.exitCode();
    }
};

TEST_F(CatalogueTest, ClosingRewritesTheCatalogueInTheOrderShown)
{
    writeSettings("[Adatbazis]\r\nConStr1=Cecil;/c;\r\nConStr3=Aladar;/b;\r\nConStr7=Bela;/a;\r\n");
    {
        Tfrm_AdatbazisokBDE window(*db, {});
        EXPECT_EQ(window.table().recordCount(), 3);
        EXPECT_EQ(window.grid->highlightedColumn(), 0);
        window.reject();
    }
    EXPECT_EQ(ReadCatalogue(settingsPath()),
              (QStringList{QStringLiteral("Aladar;/b;"), QStringLiteral("Bela;/a;"), QStringLiteral("Cecil;/c;")}));
    EXPECT_FALSE(settingsText().contains(QStringLiteral("ConStr7")));
    {
        Tfrm_AdatbazisokBDE window(*db, {});
        emit window.grid->titleClicked(1);
        EXPECT_EQ(window.grid->highlightedColumn(), 1);
        window.reject();
    }
    EXPECT_EQ(ReadCatalogue(settingsPath()),
              (QStringList{QStringLiteral("Bela;/a;"), QStringLiteral("Aladar;/b;"), QStringLiteral("Cecil;/c;")}));
    {
        Tfrm_AdatbazisokBDE window(*db, {});
        while (!window.table().isEmpty()) {
            MessageBoxSeam::queueAnswer(true);
            window.aTorol->trigger();
        }
        window.reject();
    }
    EXPECT_FALSE(settingsText().contains(QStringLiteral("ConStr")));
}

TEST_F(CatalogueTest, SemicolonAndTwentySixthEntryAreRefused)
{
    QStringList full;
    for (int i = 1; i <= 25; ++i)
        full << QStringLiteral("db%1;/x%1;").arg(i);
    WriteCatalogue(settingsPath(), full);
    Tfrm_AdatbazisokBDE window(*db, {});
    window.aUj->trigger();
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("A listában legfeljebb 25 adatbázis lehet.")});

    window.table().first();
    window.table().edit();
    Tfrm_AdatbazisokBDE_Szerkeszt edit(window.table());
    test::retype(edit.nameBox, QStringLiteral("a;b"));
    edit.okButton->click();
    EXPECT_EQ(shownErrors().last(), QStringLiteral("A név és az elérési útvonal nem tartalmazhat pontosvesszőt (;)."));
    EXPECT_NE(edit.result(), QDialog::Accepted);
    window.table().cancel();
}

// the archive and the restore of the database itself, in a folder and on a server
class CatalogueArchiveTest : public test::OnBothBackends<CatalogueTest> {};

TEST_P(CatalogueArchiveTest, FirstBackupOfARunResetsTheFolderAndProposesTheDaysName)
{
    const QString archives = QDir(app().UserFolder).filePath(QStringLiteral("Archiv"));
    FileDialogSeam::queueAnswer(QDir(archives).filePath(QStringLiteral("a.zip")));
    EXPECT_TRUE(ArchiveCatalogueEntry(*db, folder, nullptr));
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva.")});
    ASSERT_EQ(FileDialogSeam::shown().size(), 1);
    EXPECT_EQ(FileDialogSeam::shown()[0].request.fileName, QDir(archives).filePath(QStringLiteral("20250131.zip")));
    EXPECT_TRUE(settingsText().contains(QStringLiteral("LastArchive")));

    MessageBoxSeam::clear();
    EXPECT_FALSE(ArchiveCatalogueEntry(*db, folder, nullptr)); // cancelled
    EXPECT_TRUE(shownErrors().isEmpty()) << "the message comes once a run";
}

TEST_P(CatalogueArchiveTest, ArchiveWhileAnotherCopyWritesIsConsistentAndRestores)
{
    db->exec(QStringLiteral("INSERT INTO tipus (tipus, tipus_nev) VALUES (1, 'Rendes')"));
    // a folder's own files go into its archive; a server database has none
    QStringList expectedNames{QStringLiteral("zelvanor.sqlite")};
    if (backend() == test::Backend::Folder) {
        QDir(folder).mkpath(QStringLiteral("Dokumentumok"));
        writeFile(QDir(folder).filePath(QStringLiteral("Dokumentumok/levél.txt")), "szia");
        expectedNames.prepend(QStringLiteral("Dokumentumok/levél.txt"));
    }

    // another copy holds an unfinished write
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));
    Database::WriteTransaction pending(other);
    other.exec(QStringLiteral("INSERT INTO tipus (tipus, tipus_nev) VALUES (2, 'Függő')"));

    const QString zip = QDir(dir.path()).filePath(QStringLiteral("mentes.zip"));
    ASSERT_NO_THROW(WriteArchive(folder, zip, kFastestLevel, db.get()));
    EXPECT_EQ(unzipTest(zip), 0);
    QStringList names = entryNames(zip);
    names.sort();
    EXPECT_EQ(names, expectedNames);

    const QString restored = QDir(dir.path()).filePath(QStringLiteral("vissza"));
    ASSERT_NO_THROW(RestoreArchive(zip, restored));
    EXPECT_EQ(StoreFileProblem(QDir(restored).filePath(QStringLiteral("zelvanor.sqlite"))), QString());
    Database back(QStringLiteral("vissza"));
    back.open(Database::connectionParams(restored));
    EXPECT_EQ(back.scalar(QStringLiteral("SELECT group_concat(tipus_nev) FROM tipus")).toString(),
              QStringLiteral("Rendes"));

    // never over an existing database
    EXPECT_THROW(RestoreArchive(zip, restored), Error);
}

INSTANTIATE_ON_BOTH_BACKENDS(CatalogueArchiveTest);

TEST_F(CatalogueTest, FailedArchiveKeepsTheEarlierOne)
{
    const QString zip = QDir(dir.path()).filePath(QStringLiteral("20250131.zip"));
    writeFile(zip, "earlier");
    EXPECT_THROW(WriteArchive(QDir(dir.path()).filePath(QStringLiteral("nincs")), zip, kMaximumLevel), Error);
    EXPECT_EQ(readFile(zip), QByteArray("earlier"));
    EXPECT_FALSE(QFileInfo::exists(zip + QStringLiteral(".part")));
}

TEST_F(CatalogueTest, AnEntryWhosePathIsRelativeIsArchivedWithNamesRelativeToItsFolder)
{
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Dok")));
    writeFile(QDir(folder).filePath(QStringLiteral("Dok/levél.txt")), "szia");
    app().Beall.ArchiveFolder = dir.path();
    const QString above = QFileInfo(dir.path()).fileName();
    struct Form {
        QString typed;
        QString workingFolder;
    };
    const QList<Form> forms = {{folder, dir.path()},
                               {QStringLiteral("."), folder},
                               {QStringLiteral("db"), dir.path()},
                               {QStringLiteral("db/"), dir.path()},
                               {QStringLiteral("./db"), dir.path()},
                               {QStringLiteral("../") + above + QStringLiteral("/db"), dir.path()}};
    const QString startedIn = QDir::currentPath();
    int n = 0;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.typed.toStdString());
        ++n;
        ASSERT_TRUE(QDir::setCurrent(form.workingFolder));
        const QString zip = QDir(dir.path()).filePath(QStringLiteral("mentes%1.zip").arg(n));
        FileDialogSeam::queueAnswer(zip);
        EXPECT_TRUE(ArchiveCatalogueEntry(*db, form.typed, nullptr)) << shownErrors().join(u'\n').toStdString();
        QStringList names = entryNames(zip);
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("Dok/levél.txt"), QStringLiteral("zelvanor.sqlite")}))
            << "the store once, the folder's other files, never the lock file";
        const QString restored = QDir(dir.path()).filePath(QStringLiteral("vissza%1").arg(n));
        EXPECT_NO_THROW(RestoreArchive(zip, restored));
        EXPECT_EQ(StoreFileProblem(QDir(restored).filePath(QStringLiteral("zelvanor.sqlite"))), QString());
    }
    QDir::setCurrent(startedIn);
}

TEST_F(CatalogueTest, ARestoreTellsAFolderThatCannotTakeItBeforeAskingTheName)
{
    const QString zip = QDir(dir.path()).filePath(QStringLiteral("mentes.zip"));
    WriteArchive(folder, zip, kFastestLevel, db.get());
    Tfrm_AdatbazisokBDE window(*db, {});
    const int entries = window.table().recordCount();
    FileDialogSeam::queueAnswer(zip);
    MessageBoxSeam::queueAnswer(false);  // into a folder
    FileDialogSeam::queueAnswer(folder); // which holds a database: no name is asked for it
    window.aVisszaallit->trigger();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors().first().startsWith(QStringLiteral("A visszaállítás csak új vagy üres mappába történhet")))
        << shownErrors().first().toStdString();
    EXPECT_EQ(window.table().recordCount(), entries);
    window.reject();
}

TEST_F(CatalogueTest, RestoreRefusesNamesLeadingOutside)
{
    const QString zip = QDir(dir.path()).filePath(QStringLiteral("rossz.zip"));
    zipFile z = zipOpen64(QFile::encodeName(zip).constData(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(z);
    zip_fileinfo info{};
    zipOpenNewFileInZip64(z, "../kivul.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0);
    zipWriteInFileInZip(z, "x", 1);
    zipCloseFileInZip(z);
    zipClose(z, nullptr);
    EXPECT_THROW(RestoreArchive(zip, QDir(dir.path()).filePath(QStringLiteral("cel"))), Error);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("kivul.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("cel"))));
}

} // namespace

namespace {

QStringList shownInfos()
{
    QStringList texts;
    for (const ShownMessage& m : MessageBoxSeam::shown()) {
        if (m.kind == ShownMessage::Kind::Info)
            texts << m.text;
    }
    return texts;
}

} // namespace

// A server entry keeps no password in the settings file; "Teszt" opens the server database.
TEST_F(CatalogueTest, AServerEntryKeepsNoPasswordAndIsTestedByOpeningIt)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << test::ServerDatabase::kSkipMessage;
    test::ServerDatabase server;
    Database::createStore(server.uri());
    QString withPassword = server.uri();
    withPassword.replace(QStringLiteral("zelvanor@"), QStringLiteral("zelvanor:titok@"));
    WriteCatalogue(settingsPath(), {QStringLiteral("Helyi;/x;")});
    {
        Tfrm_AdatbazisokBDE window(*db, {});
        window.table().first();
        window.table().edit();
        Tfrm_AdatbazisokBDE_Szerkeszt edit(window.table());
        test::retype(edit.pathBox, withPassword);
        edit.okButton->click();
        EXPECT_EQ(edit.result(), QDialog::Accepted);
        EXPECT_TRUE(shownInfos().last().startsWith(QStringLiteral("A jelszót a program nem tárolja")));
        EXPECT_FALSE(
            window.table().fieldByName(QStringLiteral("utvonal")).asString().contains(QStringLiteral("titok")));

        window.aTeszt->trigger();
        EXPECT_EQ(shownInfos().last(), QStringLiteral("Az adatbázis-kiszolgálón lévő adatbázis elérhető"));
        window.table().edit();
        window.table()
            .fieldByName(QStringLiteral("utvonal"))
            .setValue(QString(server.uri())
                          .replace(QRegularExpression(QStringLiteral("port=\\d+")), QStringLiteral("port=1")));
        window.table().post();
        window.aTeszt->trigger();
        EXPECT_TRUE(
            shownErrors().last().startsWith(QStringLiteral("Az adatbázis-kiszolgálón lévő adatbázis nem érhető el.")))
            << shownErrors().last().toStdString();
    }
    EXPECT_FALSE(settingsText().contains(QStringLiteral("titok")));
}

// Addresses in every form libpq reads, with a password: each is stored without it or refused
// with the reason, and the password reaches neither the settings file, nor a message, nor the
// window, nor the environment. The servers named refuse at once, so "Teszt" tells why.
TEST_F(CatalogueTest, NoAddressLeavesItsPasswordAnywhere)
{
    const QString secret = QStringLiteral("Titok");
    struct Case {
        const char* address;
        bool stored;
    };
    const Case cases[] = {
        {"postgresql://klub:KetTitok2@127.0.0.1:1,127.0.0.2:1/zelvanor", true},
        {"postgresql://klub:Ket%40Titok2@[::1]:1/zelvanor", true},
        {"postgresql://klub@127.0.0.1:1/zelvanor?password=KetTitok2&connect_timeout=2", true},
        {"host=127.0.0.1 port=1 dbname=zelvanor user=klub password='Ket Titok2'", true},
        {"postgresql://klub:KetTitok2@127.0.0.1:port/zelvanor", false},
        {"postgresql://klub:Ket@Titok2@127.0.0.1:1/zelvanor", false},
        {"postgresql://klub:KetTitok2@127.0.0.1:1/zelvanor?jelszo=1", false},
    };
    for (const Case& c : cases) {
        const QString address = QString::fromUtf8(c.address);
        WriteCatalogue(settingsPath(), {QStringLiteral("Helyi;/x;")});
        MessageBoxSeam::clear();
        {
            Tfrm_AdatbazisokBDE window(*db, {});
            window.table().first();
            window.table().edit();
            Tfrm_AdatbazisokBDE_Szerkeszt edit(window.table());
            test::retype(edit.pathBox, address);
            edit.okButton->click();
            EXPECT_EQ(edit.result() == QDialog::Accepted, c.stored) << c.address;
            if (c.stored) {
                EXPECT_FALSE(edit.pathBox->text().contains(secret)) << edit.pathBox->text().toStdString();
                window.aTeszt->trigger();
                EXPECT_TRUE(shownErrors().last().startsWith(
                    QStringLiteral("Az adatbázis-kiszolgálón lévő adatbázis nem érhető el.")))
                    << c.address << "\n"
                    << shownErrors().last().toStdString();
            } else {
                EXPECT_TRUE(
                    shownErrors().last().startsWith(QStringLiteral("Az adatbázis-kiszolgáló címe nem értelmezhető")))
                    << c.address << "\n"
                    << shownErrors().last().toStdString();
                window.table().cancel();
            }
            const QAbstractItemModel* model = window.grid->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column)
                    EXPECT_FALSE(model->index(row, column).data().toString().contains(secret)) << c.address;
            }
            window.reject(); // writes the catalogue
        }
        EXPECT_EQ(settingsText().contains(QStringLiteral("zelvanor")), c.stored) << c.address;
        EXPECT_FALSE(settingsText().contains(secret)) << c.address;
        for (const ShownMessage& m : MessageBoxSeam::shown())
            EXPECT_FALSE(m.text.contains(secret)) << m.text.toStdString();
        EXPECT_FALSE(QProcessEnvironment::systemEnvironment().toStringList().join(u'\n').contains(secret));
    }

    // a password put into the file by hand leaves it when the window closes, and is not shown
    WriteCatalogue(settingsPath(), {QStringLiteral("Kézzel;postgresql://klub:KetTitok2@127.0.0.1:1/zelvanor;")});
    {
        Tfrm_AdatbazisokBDE window(*db, {});
        EXPECT_EQ(window.table().fieldByName(QStringLiteral("utvonal")).asString(),
                  QStringLiteral("postgresql://klub@127.0.0.1:1/zelvanor"));
        window.reject();
    }
    EXPECT_FALSE(settingsText().contains(secret));
}

// "Visszaállítás" puts an archive onto the empty database of a server entry as well as into a
// new folder, and "Bizt.mentés" archives a server entry like a folder.
TEST_F(CatalogueTest, AnArchiveRestoresOntoAServerEntryOrIntoAFolderAndAServerEntryIsArchived)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << test::ServerDatabase::kSkipMessage;
    db->exec(QStringLiteral("INSERT INTO tipus (tipus, tipus_nev) VALUES (1, 'Rendes'), (2, 'Pártoló')"));
    const QString zip = QDir(dir.path()).filePath(QStringLiteral("mentes.zip"));
    WriteArchive(folder, zip, kFastestLevel, db.get());
    test::ServerDatabase server;
    WriteCatalogue(settingsPath(), {QStringLiteral("Kiszolgáló;") + server.uri() + u';'});
    const auto typesIn = [](const QString& location) {
        Database back(QStringLiteral("vissza"));
        back.open(Database::connectionParams(location));
        return back
            .scalar(
                QStringLiteral("SELECT group_concat(tipus_nev) FROM (SELECT tipus_nev FROM tipus ORDER BY tipus) t"))
            .toString();
    };
    const QString restoredFolder = QDir(dir.path()).filePath(QStringLiteral("vissza"));
    {
        Tfrm_AdatbazisokBDE window(*db, {});
        window.table().first();
        // onto the server entry: its address is offered
        FileDialogSeam::queueAnswer(zip);
        MessageBoxSeam::queueAnswer(true);
        test::onNextModal<Tfrm_InpStr>([&](Tfrm_InpStr& d) {
            EXPECT_EQ(d.textBox->text(), server.uri());
            d.accept();
        });
        test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& d) {
            test::retype(d.textBox, QStringLiteral("Kiszolgálón"));
            d.accept();
        });
        window.aVisszaallit->trigger();
        EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
        ASSERT_EQ(window.table().recordCount(), 2);

        // a second time onto the same, no longer empty database is refused and adds no entry
        FileDialogSeam::queueAnswer(zip);
        MessageBoxSeam::queueAnswer(true);
        test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& d) { d.accept(); });
        test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& d) { d.accept(); });
        window.table().first();
        window.aVisszaallit->trigger();
        EXPECT_TRUE(shownErrors().last().contains(QStringLiteral("már vannak táblák")))
            << shownErrors().last().toStdString();
        EXPECT_EQ(window.table().recordCount(), 2);

        // into a new folder
        FileDialogSeam::queueAnswer(zip);
        MessageBoxSeam::queueAnswer(false);
        FileDialogSeam::queueAnswer(restoredFolder);
        test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& d) {
            test::retype(d.textBox, QStringLiteral("Mappában"));
            d.accept();
        });
        window.aVisszaallit->trigger();
        EXPECT_EQ(window.table().recordCount(), 3);

        // the server entry's own backup
        ASSERT_TRUE(window.table().locate(QStringLiteral("adatbazis_nev"), QStringLiteral("Kiszolgáló")));
        FileDialogSeam::queueAnswer(QDir(dir.path()).filePath(QStringLiteral("kiszolgalo.zip")));
        window.aArchival->trigger();
        window.reject();
    }
    EXPECT_EQ(typesIn(server.uri()), QStringLiteral("Rendes,Pártoló"));
    EXPECT_EQ(typesIn(restoredFolder), QStringLiteral("Rendes,Pártoló"));
    const QStringList entries = ReadCatalogue(settingsPath());
    EXPECT_TRUE(entries.contains(QStringLiteral("Kiszolgálón;") + server.uri() + u';'))
        << entries.join(u'\n').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Mappában;") + QDir::toNativeSeparators(restoredFolder) + u';'));
    EXPECT_EQ(unzipTest(QDir(dir.path()).filePath(QStringLiteral("kiszolgalo.zip"))), 0);
    EXPECT_EQ(entryNames(QDir(dir.path()).filePath(QStringLiteral("kiszolgalo.zip"))),
              QStringList{QStringLiteral("zelvanor.sqlite")});
}
