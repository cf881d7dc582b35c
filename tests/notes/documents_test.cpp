// SPDX-License-Identifier: GPL-3.0-or-later
// The documents window: attaching, opening through the desktop and removing entries.
#include "notes/documents.h"
#include "report/preview.h"

#include "notetest.h"

#include "ui/datagrid.h"
#include "store/table.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QUrl>

using namespace zv;
using zv::test::activate;
using zv::test::shownErrors;

namespace {

// Stands in for the desktop: records the files it is asked to open.
class DesktopStub : public QObject {
    Q_OBJECT
public:
    // Registering a handler for the "file" scheme makes QDesktopServices::openUrl call the slot
    // named "open" instead of the desktop. That is why the class needs Q_OBJECT and the moc
    // include at the end of the file.
    DesktopStub() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Removes the handler on destruction, so QDesktopServices is not left pointing at a destroyed
    // object.
    ~DesktopStub() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // URLs in the order they were asked to be opened.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// desktop is a member, so the stub handler is in place for the whole of each test and is removed
// with the fixture.
class DocumentsTest : public test::OnBothBackends<test::NoteTest> {
protected:
    // The documents window of member 2, open and active.
    Tfrm_Megj& openWindow()
    {
        // Member 2's key and name; the name is what memberBox shows.
        window = std::make_unique<Tfrm_Megj>(db, 2, QStringLiteral("Nagy Béla"));
        activate(*window);
        return *window;
    }
    // A real file in the test folder.
    QString makeFile(const QString& name, const QByteArray& bytes = "tartalom")
    {
        // The file goes in the fixture's folder, so it is removed together with that folder.
        QString path = QDir(dir.path()).filePath(name);
        writeFile(path, bytes);
        return path;
    }
    // The short-name column of the window's table, in list order.
    QStringList shortNames() const { return columnOf(window->table(), QStringLiteral("doknev_rovid")); }
    void TearDown() override
    {
        // The window is destroyed before the base fixture's teardown runs.
        window.reset();
        NoteTest::TearDown();
    }

    std::unique_ptr<Tfrm_Megj> window;
    DesktopStub desktop;
};

// A plain TEST without the fixture or a database. The short name is cut after the last backslash
// or slash, mixed separators included, and a name with neither comes back whole.
TEST(DocumentShortName, IsTheNameAfterTheLastFolderOfEitherKind)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Docs\\level.doc", "level.doc"},
        {"\\\\szerver\\megosztas\\tagok\\jegyzőkönyv 2024.pdf", "jegyzőkönyv 2024.pdf"},
        {"/home/titkar/Dokumentumok/tagsági.odt", "tagsági.odt"},
        {"C:/vegyes\\utak/x.txt", "x.txt"},
        {"csak_nev", "csak_nev"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(DocumentShortName(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST_P(DocumentsTest, WindowPartsActionsAndOnlyThisMembersEntries)
{
    // The same path stored for members 1 and 2 shows that only member 2's rows are listed.
    addDocument(2, QStringLiteral("/a/b/kozos.pdf"), QStringLiteral("kozos.pdf"), QDate(2025, 1, 2));
    addDocument(1, QStringLiteral("/a/b/kozos.pdf"), QStringLiteral("kozos.pdf"), QDate(2025, 1, 3));
    addDocument(2, QStringLiteral("/a/b/alairas.jpg"), QStringLiteral("alairas.jpg"), QDate(2025, 1, 4));
    Tfrm_Megj& w = openWindow();

    EXPECT_EQ(w.objectName(), QStringLiteral("frm_Megj"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Csatolt dokumentumok"));
    EXPECT_EQ(w.memberBox->text(), QStringLiteral("Nagy Béla"));
    EXPECT_TRUE(w.memberBox->isReadOnly());
    EXPECT_EQ(w.memberBox->focusPolicy(), Qt::NoFocus);
    // alairas.jpg, dated later, is listed before kozos.pdf.
    EXPECT_EQ(shortNames(), (QStringList{"alairas.jpg", "kozos.pdf"}));
    EXPECT_EQ(w.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("rövid név"));
    EXPECT_EQ(w.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("dátum"));
    ASSERT_EQ(w.statusPanels.size(), 3);
    EXPECT_EQ(w.statusPanels[1]->width(), 333);
    // The first panel shows row count and position, here two rows with the cursor on the first.
    // The second panel shows the current row's full path.
    EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("2 / 1"));
    EXPECT_EQ(w.statusPanels[1]->text(), QStringLiteral("/a/b/alairas.jpg"));
    w.table().next();
    EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(w.statusPanels[1]->text(), QStringLiteral("/a/b/kozos.pdf"));

    expectActions({
        {w.aUj, "Új dokumentum", QKeySequence(Qt::Key_Insert)},
        {w.aTorol, "Töröl", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {w.aMegnyit, "Megnyit", QKeySequence(Qt::Key_F5)},
        {w.aNyomtat, "Nyomtat", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {w.aBezar, "Bezár", QKeySequence(Qt::Key_Escape)},
    });
    EXPECT_EQ(menuTexts(*w.gridMenu), (QStringList{"Új dokumentum", "Töröl", "-", "Megnyit", "-", "Bezár"}));
}

// "Nyomtat" shows the list of documents as a grid print preview.
TEST_P(DocumentsTest, PrintPreviewsTheList)
{
    Tfrm_Megj& w = openWindow();
    QString caption;
    // The caption is captured and the preview rejected inside the handler, so the trigger returns.
    test::onNextModal<Tfrm_Preview>([&](Tfrm_Preview& p) {
        caption = p.windowTitle();
        p.reject();
    });
    w.aNyomtat->trigger();
    // The preview takes the window's own caption.
    EXPECT_EQ(caption, w.windowTitle());
}

TEST_P(DocumentsTest, AttachingStoresThePathItsShortNameAndTodayAndLeavesTheFileWhereItIs)
{
    Tfrm_Megj& w = openWindow();
    const QString file = makeFile(QStringLiteral("levél.doc"));
    // The next file dialog answers with this path without showing anything. Insert on the grid
    // reaches aUj.
    FileDialogSeam::queueAnswer(file);
    QTest::keyClick(w.grid, Qt::Key_Insert);
    ASSERT_EQ(FileDialogSeam::shown().size(), 1);
    EXPECT_EQ(FileDialogSeam::shown()[0].kind, ShownFileDialog::Kind::Open);
    EXPECT_EQ(FileDialogSeam::shown()[0].request.title, QStringLiteral("Dokumentum csatolás"));
    EXPECT_EQ(FileDialogSeam::shown()[0].request.filters, QStringList{"Minden file (*)"});
    // One query joins member key, short name and date, so a single comparison checks all three;
    // the date is the one these tests treat as today.
    EXPECT_EQ(value(QStringLiteral("SELECT ugyfel || '|' || doknev_rovid || '|' || datum FROM megj WHERE doknev = :d"),
                    {{QStringLiteral("d"), file}}),
              QVariant(QStringLiteral("2|levél.doc|2025-03-14")));
    EXPECT_EQ(shortNames(), QStringList{"levél.doc"});
    EXPECT_EQ(w.statusPanels[1]->text(), file);
    // The content is unchanged, so attaching neither moves nor rewrites the file.
    EXPECT_EQ(readFile(file), QByteArray("tartalom"));

    // a path of a Windows computer keeps its file name
    FileDialogSeam::queueAnswer(QStringLiteral("C:\\Docs\\level.doc"));
    w.aUj->trigger();
    EXPECT_EQ(value(QStringLiteral("SELECT doknev_rovid FROM megj WHERE doknev = 'C:\\Docs\\level.doc'")),
              QVariant(QStringLiteral("level.doc")));

    // cancelling the file dialog adds nothing
    FileDialogSeam::queueAnswer(QString());
    w.aUj->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM megj")), 2);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_P(DocumentsTest, AFileAlreadyAttachedToTheMemberOrAPathTooLongIsRefusedWithAMessage)
{
    const QString file = makeFile(QStringLiteral("igazolas.pdf"));
    // Member 1 holding the same file does not stop member 2's first attach.
    addDocument(1, file, QStringLiteral("igazolas.pdf")); // another member may have it too
    Tfrm_Megj& w = openWindow();
    FileDialogSeam::queueAnswer(file);
    w.aUj->trigger();
    FileDialogSeam::queueAnswer(file);
    // Member 2's second attach of the same file is refused. The count of 2 is member 1's row plus
    // member 2's first.
    w.aUj->trigger();
    EXPECT_EQ(shownErrors(), QStringList{"Ez a dokumentum már csatolva van ehhez a taghoz."});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM megj")), 2);
    EXPECT_EQ(w.table().state(), DataSet::State::Browse);
    EXPECT_EQ(w.table().recordCount(), 1);

    // another copy attaches the same file between the check and the store: the same message
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));
    const QString second = makeFile(QStringLiteral("masodik.pdf"));
    // Clearing the seam lets each shownErrors comparison see only the messages from the step that
    // follows.
    MessageBoxSeam::clear();
    other.exec(QStringLiteral("INSERT INTO megj (ugyfel, doknev) VALUES (2, :d)"), {{QStringLiteral("d"), second}});
    FileDialogSeam::queueAnswer(second);
    w.aUj->trigger();
    EXPECT_EQ(shownErrors(), QStringList{"Ez a dokumentum már csatolva van ehhez a taghoz."});

    // a cut path would name another file
    MessageBoxSeam::clear();
    // The path is 1 + 300 + 4 = 305 characters, above the 255 the message names. The count stays
    // 3: the two earlier rows plus the other connection's.
    const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('a')) + QStringLiteral(".pdf");
    FileDialogSeam::queueAnswer(longPath);
    w.aUj->trigger();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].startsWith(QStringLiteral("A dokumentum útvonala túl hosszú (305 karakter, "
                                                           "legfeljebb 255 tárolható)")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM megj")), 3);
    // After the refusal the table is back in Browse, not left inserting.
    EXPECT_EQ(w.table().state(), DataSet::State::Browse);
}

TEST_P(DocumentsTest, OpeningHandsTheFileToTheDesktopAndSaysSoWhenItIsGone)
{
    // A shell script that would create "futott" if run. It is made executable, so only the handoff
    // to the desktop keeps it from running.
    const QString file = makeFile(QStringLiteral("beiratkozás.sh"), "#!/bin/sh\ntouch futott\n");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    addDocument(2, file, QStringLiteral("beiratkozás.sh"));
    addDocument(2, QStringLiteral("C:\\Docs\\level.doc"), QStringLiteral("level.doc"));
    Tfrm_Megj& w = openWindow();

    ASSERT_TRUE(w.table().locate(QStringLiteral("doknev"), file));
    // F5 on the grid reaches aMegnyit; the stub records the file's URL.
    QTest::keyClick(w.grid, Qt::Key_F5);
    // even a program is only handed to the desktop, never run
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("futott"))));

    // A double click on the current row's cell opens the same document a second time.
    const QRect cell = w.grid->visualRect(w.grid->model()->index(w.table().currentRow(), 0));
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(desktop.opened.size(), 2);

    // This path is not present as a file here, so opening it gives the not-found message with the
    // path and nothing reaches the stub.
    ASSERT_TRUE(w.table().locate(QStringLiteral("doknev_rovid"), QStringLiteral("level.doc")));
    w.aMegnyit->trigger();
    EXPECT_EQ(shownErrors(),
              QStringList{"A dokumentum nem található (áthelyezték vagy törölték?):\nC:\\Docs\\level.doc"});
    // Once the real file is deleted, opening it gives a second not-found message and the stub
    // still holds only two URLs.
    QFile::remove(file);
    ASSERT_TRUE(w.table().locate(QStringLiteral("doknev"), file));
    w.aMegnyit->trigger();
    EXPECT_EQ(shownErrors().size(), 2);
    EXPECT_EQ(desktop.opened.size(), 2);
}

TEST_P(DocumentsTest, RemovingAsksAndLeavesTheFileOnDiskAndAnEmptyListDoesNothing)
{
    Tfrm_Megj& w = openWindow();
    // On an empty list Töröl and Megnyit ask nothing and open nothing.
    w.aTorol->trigger();
    w.aMegnyit->trigger();
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());

    const QString file = makeFile(QStringLiteral("marad.txt"));
    FileDialogSeam::queueAnswer(file);
    w.aUj->trigger();
    // The queued false answers the confirmation with no, so the row stays.
    MessageBoxSeam::queueAnswer(false);
    w.aTorol->trigger();
    EXPECT_EQ(questions(), QStringList{"Megerősítés: Valóban töröljem a bejegyzést?"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM megj")), 1);
    MessageBoxSeam::queueAnswer(true);
    // Ctrl+Delete on the grid reaches aTorol, and the queued yes deletes the only row.
    QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM megj")), 0);
    EXPECT_TRUE(w.table().isEmpty());
    // With no current row, the path panel is emptied.
    EXPECT_EQ(w.statusPanels[1]->text(), QString());
    // Removing the entry leaves the file's content on disk.
    EXPECT_EQ(readFile(file), QByteArray("tartalom"));
}

// Instantiates every TEST_P of DocumentsTest once per backend.
INSTANTIATE_ON_BOTH_BACKENDS(DocumentsTest);

} // namespace

#include "documents_test.moc"
