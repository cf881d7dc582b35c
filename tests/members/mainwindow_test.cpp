// SPDX-License-Identifier: GPL-3.0-or-later
// The member list window on a small database: ordering, quick search, letter tabs, the row
// colours, the record counter, the photo, the font size, the links, refresh and the window's
// place.
#include "members/mainwindow.h"

#include "base/appcontext.h"
#include "support/appfixture.h"
#include "support/serverdb.h"
#include "support/errorof.h"
#include "support/testutil.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"
#include "store/database.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "members/membercard.h"
#include "members/memberlist.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Stands in for the desktop: records the addresses it is asked to open, files among them.
class DesktopStub : public QObject {
    Q_OBJECT
public:
    // Registers this object as the handler of the mailto and file schemes, so that a URL the
    // window opens calls open() here instead of the desktop. Registering file as well means that a
    // link which opens a local file gets recorded too.
    DesktopStub()
    {
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopStub() override
    {
        // Unregisters both schemes, so that later tests reach the real handlers again.
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Every URL handed to open(), in the order it was asked for.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    inline static const QStringList kSchemes{QStringLiteral("mailto"), QStringLiteral("file")};
};

// One row of ugyfel. Passing QVariant() as active stores NULL. All members share the default join
// date.
struct Member {
    int key;
    QString name;
    int number;
    int section;
    QVariant active = QStringLiteral("I");
    QString joined = QStringLiteral("2020-01-01");
};

// Each test gets a fresh store, with message boxes and file dialogs replaced by seams. The section
// keys run 1 to 3 while their names sort Atlétika, Birkózás, Úszás, so ordering by key and
// ordering by name give different results.
class MainWindowTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        FileDialogSeam::install();
        folder = test::DatabaseLocation(backend(), dir.filePath(QStringLiteral("klub")), server);
        // An empty location means the backend is not available, and the test is skipped.
        if (folder.isEmpty())
            GTEST_SKIP() << test::ServerDatabase::kSkipMessage;
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
        // section keys and names in different orders
        db.exec(QStringLiteral("INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES "
                               "(1, 'Úszás'), (2, 'Atlétika'), (3, 'Birkózás');"
                               "INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'rendes')"));
    }
    void TearDown() override
    {
        // The window was built on db, so it is destroyed before the connection closes. The seams
        // are then removed in the reverse order of their installation.
        window.reset();
        db.close();
        FileDialogSeam::uninstall();
        MessageBoxSeam::uninstall();
        AppFixture::TearDown();
    }

    // Takes the connection as a parameter, so that a row can also be written through a second
    // connection. Tipus is always 1.
    static void add(Database& to, const Member& m)
    {
        to.exec(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Szakosztaly, Tipus, "
                               "Aktiv, Dat_tag) VALUES (:k, :n, :s, :sz, 1, :a, :d)"),
                {{"k", m.key}, {"n", m.name}, {"s", m.number}, {"sz", m.section}, {"a", m.active}, {"d", m.joined}});
    }
    void add(const QList<Member>& members)
    {
        for (const Member& m : members)
            add(db, m);
    }

    // Replaces any earlier window, opens its member list and activates it, so that focus checks
    // are meaningful.
    Tfrm_Main& open()
    {
        window = std::make_unique<Tfrm_Main>(db);
        window->openMemberList();
        test::activate(*window);
        return *window;
    }

    Table& tbl() const { return window->Tbl(); }
    QString currentName() const { return tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString(); }
    int currentKey() const { return window->currentMemberKey(); }
    // The field's value in each row, in the order the list shows them.
    QVariantList columnValues(const QString& field) const
    {
        QVariantList values;
        for (int row = 0; row < tbl().recordCount(); ++row)
            values.append(tbl().fieldByName(field).valueAt(row));
        return values;
    }

    void clickTitle(int column)
    {
        QHeaderView* header = window->grid().horizontalHeader();
        // The middle of the header section, in header viewport coordinates, whatever the scroll
        // position.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static void typeInto(QWidget* target, const QString& text)
    {
        // A key press that carries only text and key code 0, so the grid receives the character as
        // typed, accented letters included.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    static bool errorShown() { return !MessageBoxSeam::shown().isEmpty(); }

    virtual test::Backend backend() const { return test::Backend::Folder; }

    std::unique_ptr<test::ServerDatabase> server;
    QString folder; // or the server database's URI
    Database db;
    std::unique_ptr<Tfrm_Main> window;
};

// what the member list reads, orders and finds, in a folder and on a server
class MemberListTest : public test::OnBothBackends<MainWindowTest> {};

// The keys, numbers and sections are each in a different order, and one name starts with a
// lower-case letter. By name, case-insensitively, the order is Bodor (4), kovács (2), Nagy (1),
// Zöld (3).
const QList<Member> kClub = {
    {1, QStringLiteral("Nagy Éva"), 30, 2},
    {2, QStringLiteral("kovács Béla"), 10, 1},
    {3, QStringLiteral("Zöld Ödön"), 20, 3},
    {4, QStringLiteral("Bodor Anna"), 40, 1},
};

TEST_P(MemberListTest, TitleClickOrdersAndNamesTheOrdering)
{
    add(kClub);
    Tfrm_Main& w = open();
    // The list opens ordered by name, with the name column highlighted and the cursor on the first
    // of four rows.
    EXPECT_EQ(w.statusText(1), QStringLiteral("Sorrend: név"));
    EXPECT_EQ(w.grid().highlightedColumn(), 1);
    EXPECT_EQ(w.statusText(0), QStringLiteral("4 / 1"));

    struct Case {
        int column;
        QString status;
        QString sortField;
        QString orderedField;
        QVariantList values;
    };
    // Every title click leaves the text in the search box and puts focus back on it. The date
    // column has no value list, because all members share one join date.
    const Case cases[] = {
        {0, "Sorrend: sorszám", "Sorszam", "Sorszam", {10, 20, 30, 40}},
        {1, "Sorrend: tag", "Ugyfel_nev", "Ugyfel", {4, 2, 1, 3}},
        // the section name column orders by the section key, not by the name
        {2, "Sorrend: szakosztaly_nev", "szakosztaly", "Szakosztaly", {1, 1, 2, 3}},
        {3, "Sorrend: tagság dat.", "Dat_tag", "Dat_tag", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        w.searchBox().setText(QStringLiteral("x"));
        clickTitle(c.column);
        EXPECT_EQ(w.statusText(1), c.status);
        EXPECT_EQ(app().Beall.SortField, c.sortField);
        EXPECT_EQ(w.grid().highlightedColumn(), c.column);
        EXPECT_TRUE(w.searchBox().hasFocus());
        EXPECT_EQ(w.searchBox().text(), QStringLiteral("x"));
        if (!c.values.isEmpty()) {
            EXPECT_EQ(columnValues(c.orderedField), c.values);
        }
    }

    // A letter cannot match the section key: nothing moves, nothing is shown.
    clickTitle(2);
    // moveTo counts rows from 0 and recNo counts from 1, so moveTo(2) is recNo 3. The cursor stays
    // there when neither the section key nor the number can match a letter.
    tbl().moveTo(2);
    w.searchBox().clear();
    QTest::keyClicks(&w.searchBox(), QStringLiteral("k"));
    EXPECT_EQ(tbl().recNo(), 3);
    clickTitle(0);
    QTest::keyClicks(&w.searchBox(), QStringLiteral("b"));
    EXPECT_EQ(tbl().recNo(), 3);
    EXPECT_FALSE(errorShown());

    // by name, the search finds the first name beginning with the text, in any letter case
    clickTitle(1);
    w.searchBox().clear();
    // Upper-case "KOV" finds "kovács Béla", so the comparison ignores letter case.
    QTest::keyClicks(&w.searchBox(), QStringLiteral("KOV"));
    EXPECT_EQ(currentName(), QStringLiteral("kovács Béla"));
    // Down leaves the search box for the grid.
    QTest::keyClick(&w.searchBox(), Qt::Key_Down);
    EXPECT_TRUE(w.grid().hasFocus());
}

// Ordered by name, the rows are Ács (1), Gál (6), Nemes (3), Olajos (2), Zeller (4), Zsák (5). A
// tab tries its three letters in turn and moves to the first name found. If none of the three
// letters matches, the cursor stays where it is.
TEST_P(MemberListTest, LetterTabsTryThreeLettersByName)
{
    add({{1, QStringLiteral("Ács Péter"), 50, 1},
         {2, QStringLiteral("Olajos Ferenc"), 10, 1},
         {3, QStringLiteral("Nemes Kata"), 40, 1},
         {4, QStringLiteral("Zeller Anna"), 20, 1},
         {5, QStringLiteral("Zsák Imre"), 30, 1},
         {6, QStringLiteral("Gál Géza"), 60, 1}});
    Tfrm_Main& w = open();
    clickTitle(0);
    ASSERT_EQ(w.statusText(1), QStringLiteral("Sorrend: sorszám"));

    w.letterTabs().setCurrentIndex(4); // "M-O": no M, so the first N
    EXPECT_EQ(currentName(), QStringLiteral("Nemes Kata"));
    EXPECT_EQ(w.statusText(1), QStringLiteral("Sorrend: név"));
    // Choosing a tab switches to ordering by name, but it stores the field name in lower case,
    // unlike a title click.
    EXPECT_EQ(app().Beall.SortField, QStringLiteral("ugyfel_nev"));
    EXPECT_EQ(w.grid().highlightedColumn(), 0); // the highlight is not repainted
    EXPECT_EQ(columnValues(QStringLiteral("Ugyfel")), (QVariantList{1, 6, 3, 2, 4, 5}));

    w.letterTabs().setCurrentIndex(1); // "D-F": only D, E and F are tried; G does not count
    EXPECT_EQ(currentName(), QStringLiteral("Nemes Kata"));
    w.letterTabs().setCurrentIndex(7); // "V-Z": V, W and X; Z names do not count either
    EXPECT_EQ(currentName(), QStringLiteral("Nemes Kata"));
    EXPECT_FALSE(errorShown());
}

// The grid cursor is put on the last row first, so that a quick search which finds "kovács" is
// seen to move it.
TEST_P(MemberListTest, TypingIntoTheGridStartsAQuickSearchForPlainLettersOnly)
{
    add(kClub);
    Tfrm_Main& w = open();
    DataGrid& grid = w.grid();
    grid.setFocus();
    tbl().last();
    const int before = currentKey();

    // An accented capital does not start a search: focus, cursor and search text stay unchanged.
    typeInto(&grid, QStringLiteral("Á"));
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_EQ(currentKey(), before);
    EXPECT_TRUE(w.searchBox().text().isEmpty());

    // A plain letter moves focus to the search box, is entered in lower case with the caret after
    // it, and searches at once.
    typeInto(&grid, QStringLiteral("K"));
    EXPECT_TRUE(w.searchBox().hasFocus());
    EXPECT_EQ(w.searchBox().text(), QStringLiteral("k"));
    EXPECT_EQ(w.searchBox().cursorPosition(), 1);
    EXPECT_EQ(currentName(), QStringLiteral("kovács Béla"));

    grid.setFocus();
    // A digit also starts a search.
    typeInto(&grid, QStringLiteral("4"));
    EXPECT_EQ(w.searchBox().text(), QStringLiteral("4"));
}

// The colour of a cell's empty right end, and the darkest pixel of the cell (its text).
struct CellLook {
    QColor background;
    int darkest;
};

CellLook look(DataGrid& grid, int row, int column)
{
    // The pixel sampled 2 pixels in from the cell's right edge, at mid height, lies past the text.
    // The darkest grey is taken over the cell's interior, leaving out its border rows and columns,
    // and starts from white, 255.
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    CellLook result{image.pixelColor(cell.right() - 2, cell.center().y()), 255};
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            result.darkest = std::min(result.darkest, qGray(image.pixel(x, y)));
    }
    return result;
}

// Only the 'N' member is drawn as inactive. The NULL member gets the window's background and dark
// text, while the card still shows "Nem" for it.
TEST_P(MemberListTest, InactiveMembersAreGreyExceptInTheOrderingColumnAndWhenSelected)
{
    add({{1, QStringLiteral("Aktív Anna"), 1, 1},
         {2, QStringLiteral("Kilépett Kati"), 2, 1, QStringLiteral("N")},
         {3, QStringLiteral("Üres Ügyes"), 3, 1, QVariant()}});
    Tfrm_Main& w = open();
    DataGrid& grid = w.grid();
    const QColor window = grid.palette().color(QPalette::Base);
    const QColor inactive(255, 239, 232);
    ASSERT_EQ(grid.highlightedColumn(), 1);

    // the cursor is on row 0
    const CellLook inactiveCell = look(grid, 1, 0);
    const CellLook inactiveSorted = look(grid, 1, 1);
    const CellLook emptyFlag = look(grid, 2, 0);
    EXPECT_EQ(inactiveCell.background, inactive);
    // In the ordering column, the sort colour wins over the inactive background, but the text
    // stays grey.
    EXPECT_EQ(inactiveSorted.background, app().SortColumnColor);
    EXPECT_GE(inactiveCell.darkest, 100);   // grey text
    EXPECT_GE(inactiveSorted.darkest, 100); // grey in the ordering column too
    EXPECT_EQ(emptyFlag.background, window);
    EXPECT_LT(emptyFlag.darkest, 80);
    EXPECT_EQ(look(grid, 2, 1).background, app().SortColumnColor);

    tbl().moveTo(2);
    EXPECT_EQ(w.card().valueText(QStringLiteral("aktiv_nev")), QStringLiteral("Nem"));

    // Moving the cursor onto the inactive row draws it as selected, and row 0 returns to the plain
    // background.
    tbl().moveTo(1); // selected: drawn like any selected row
    const CellLook selected = look(grid, 1, 0);
    EXPECT_NE(selected.background, inactive);
    EXPECT_EQ(look(grid, 0, 0).background, window);
}

// With no rows, the counter reads "0 / 0" and the photo is hidden. Letter tabs and typing must not
// raise an error.
TEST_P(MemberListTest, EmptyMemberTable)
{
    Tfrm_Main& w = open();
    EXPECT_EQ(w.statusText(0), QStringLiteral("0 / 0"));
    EXPECT_TRUE(w.photo().isHidden());
    EXPECT_TRUE(w.card().valueText(QStringLiteral("Ugyfel_nev")).isEmpty());
    w.letterTabs().setCurrentIndex(3);
    QTest::keyClicks(&w.searchBox(), QStringLiteral("ab"));
    EXPECT_FALSE(errorShown());
}

TEST_F(MainWindowTest, ALargeClubsRecordCounterIsShownWhole)
{
    // A recursive query inserts 123456 members. Their names and numbers are taken from the counter
    // i.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 123456) "
                           "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) SELECT i, 'Tag ' || i, i FROM n"));
    Tfrm_Main& w = open();
    tbl().last();
    // Pending events are processed so that the counter is updated after moving to the last row.
    QApplication::processEvents();
    const auto* counter = w.findChild<QLabel*>(QStringLiteral("StatusBar1Panel0"));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), QStringLiteral("123456 / 123456"));
    // The label is at least as wide as its text, so all six digits of both numbers are visible.
    EXPECT_GE(counter->contentsRect().width(), counter->fontMetrics().horizontalAdvance(counter->text()));
}

// A stored size of 12 is used as it is, and "up" does not raise it further. Each "down" lowers by
// one, to 11, then 10, 9 and 8, and stops at 8. "Up" then rises one step at a time and stops at
// 10.
TEST_F(MainWindowTest, FontSizeStaysWithinEightToTenPoints)
{
    add(kClub);
    app().Beall.Betumeret = 12;
    Tfrm_Main& w = open();
    EXPECT_EQ(w.font().pointSize(), 12);

    QAction* up = w.action(QStringLiteral("aBetuNovel"));
    QAction* down = w.action(QStringLiteral("aBetuCsokkent"));
    struct Step {
        QAction* action;
        int times;
        int size;
    };
    const Step steps[] = {{up, 1, 12}, {down, 1, 11}, {down, 5, 8}, {up, 1, 9}, {up, 5, 10}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.times; ++i)
            s.action->trigger();
        EXPECT_EQ(app().Beall.Betumeret, s.size);
        EXPECT_EQ(w.font().pointSize(), s.size);
        EXPECT_EQ(w.grid().font().pointSize(), s.size);
    }
    // the search box and the card's name keep their own fonts
    EXPECT_EQ(w.searchBox().font().pixelSize(), 15);
    EXPECT_EQ(w.card().findChild<QLabel*>(QStringLiteral("DBText1"))->font().pixelSize(), 15);
}

// Postcode, city and address are each percent-encoded and joined with '+'. Within a part, a space
// becomes %20, '/' becomes %2F, '&' becomes %26, and ő becomes its UTF-8 bytes %C5%91. A member
// with no address gives three empty parts, which is "++".
TEST_F(MainWindowTest, MapAddressEncodesEachPartAndKeepsEmptyParts)
{
    add(kClub);
    db.exec(QStringLiteral("UPDATE ugyfel SET Cim_irsz='1051', Cim_varos='Budapest', "
                           "Cim_cim='Fő u. 1/a & 2' WHERE Ugyfel=4"));
    Tfrm_Main& w = open();
    ASSERT_EQ(currentKey(), 4);
    EXPECT_EQ(w.currentMapAddress(), QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=hu&geocode=&q="
                                                    "1051+Budapest+F%C5%91%20u.%201%2Fa%20%26%202"));
    EXPECT_EQ(w.card().valueText(QStringLiteral("cimirsz")), QStringLiteral("1051 Budapest, Fő u. 1/a & 2"));

    // The next member by name, kovács, has no address fields set.
    tbl().next();
    EXPECT_TRUE(w.currentMapAddress().endsWith(QStringLiteral("&q=++")));
    EXPECT_EQ(w.card().valueText(QStringLiteral("cimirsz")), QStringLiteral(" , "));
}

// What the e-mail field may hold, and the mailto address handed to the desktop: several
// addresses, display names, characters a URL must encode; or the reason nothing is opened.
TEST(MailAddress, TheFieldBecomesAMailtoAddressOrIsRefusedWithTheReason)
{
    struct Case {
        const char* field;
        const char* url;    // nullptr: refused
        const char* reason; // a part of the refusal
    };
    const Case cases[] = {
        {"kiss.peter@pelda.hu", "mailto:kiss.peter@pelda.hu", nullptr},
        {"  a@b.hu  ", "mailto:a@b.hu", nullptr},
        {"a@b.hu, c@d.hu", "mailto:a@b.hu,c@d.hu", nullptr},
        {"a@b.hu;c@d.hu; ", "mailto:a@b.hu,c@d.hu", nullptr},
        {"Név <x@y.hu>", "mailto:x@y.hu", nullptr},
        {"\"Kovács, Béla\" <kovacs@pelda.hu>; Nagy Éva <nagy.eva@pelda.hu>", "mailto:kovacs@pelda.hu,nagy.eva@pelda.hu",
         nullptr},
        {"mailto:a@b.hu", "mailto:a@b.hu", nullptr},
        {"a+klub&b=c%d?e#f@pelda.hu", "mailto:a+klub%26b=c%25d%3Fe%23f@pelda.hu", nullptr},
        {"józsef@példa.hu", "mailto:j%C3%B3zsef@xn--plda-bpa.hu", nullptr},
        {"", nullptr, "nincs megadva e-mail címe"},
        {" ; , ", nullptr, "nincs megadva e-mail címe"},
        {"a@b.hu c@d.hu", nullptr, "„a@b.hu c@d.hu”"},
        {"Kiss Péter", nullptr, "„Kiss Péter”"},
        {"a@b.hu, c@", nullptr, "„c@”"},
        {"a@@b.hu", nullptr, "nem érvényes"},
        {"a@b", nullptr, "nem érvényes"},
        {"Név <x@y.hu", nullptr, "nem érvényes"},
        {"../../etc/passwd", nullptr, "nem érvényes"},
    };
    // Separators may be ',' or ';', and empty pieces between them are dropped. Display names,
    // quoted names containing commas and a leading "mailto:" are removed. In the local part, '&',
    // '%', '?' and '#' are encoded while '+' and '=' stay. Non-ASCII domains are converted to
    // their ASCII form. An empty field, a space between addresses, a piece without a domain, or
    // malformed syntax is refused, and the refusal quotes the piece it could not use.
    for (const Case& c : cases) {
        QUrl url;
        // errorOf gives the error text raised by the call, or an empty string.
        const QString error = test::errorOf([&] { url = MailAddress(QString::fromUtf8(c.field)); });
        if (c.url) {
            EXPECT_EQ(error, QString()) << c.field;
            EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.field;
            EXPECT_EQ(url.scheme(), QStringLiteral("mailto")) << c.field;
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.field << ": " << error.toStdString();
        }
    }
}

// The card's e-mail link hands the desktop a mailto address, never a file; a field it cannot
// use is told.
TEST_F(MainWindowTest, TheEmailLinkOpensAMailtoAddressOrSaysWhyNot)
{
    add(kClub);
    DesktopStub desktop;
    Tfrm_Main& w = open();
    // Writes the e-mail field of the current member through SQL, rereads the table, clears the
    // earlier records and then clicks the link.
    const auto click = [&](const QString& email) {
        db.exec(QStringLiteral("UPDATE ugyfel SET Emil = :e WHERE Ugyfel = :k"),
                {{QStringLiteral("e"), email}, {QStringLiteral("k"), currentKey()}});
        tbl().refresh();
        MessageBoxSeam::clear();
        desktop.opened.clear();
        emit w.card().emailClicked();
    };
    click(QStringLiteral("Kovács Béla <kovacs@pelda.hu>, nagy@pelda.hu"));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:kovacs@pelda.hu,nagy@pelda.hu"))});
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());

    click(QStringLiteral("kovacs pelda.hu"));
    // An unusable field opens nothing, and the error quotes the field as it was entered.
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(
        test::shownErrors().value(0).startsWith(QStringLiteral("Ez nem érvényes e-mail cím: „kovacs pelda.hu”")))
        << test::shownErrors().join(u'\n').toStdString();
}

TEST_F(MainWindowTest, PhotoIsChosenFittedAndDeleted)
{
    add(kClub);
    const QString picture = dir.filePath(QStringLiteral("nagy.jpg"));
    ASSERT_TRUE(QImage(600, 300, QImage::Format_RGB32).save(picture, "JPG"));
    const QString broken = dir.filePath(QStringLiteral("rossz.jpg"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nem kép");
    }
    Tfrm_Main& w = open();
    // a damaged photo of another member shows nothing, and moving goes on
    ASSERT_TRUE(QDir().mkpath(MemberPhotoFolder()));
    // A file that is not a JPEG, stored as member 2's photo, leaves the photo hidden, and moving
    // on to member 1 still works.
    ASSERT_TRUE(QFile::copy(broken, MemberPhotoPath(2)));
    tbl().locate(QStringLiteral("Ugyfel"), 2);
    EXPECT_TRUE(w.photo().isHidden());
    tbl().locate(QStringLiteral("Ugyfel"), 1);
    ASSERT_EQ(currentKey(), 1);
    EXPECT_TRUE(w.photo().isHidden());

    auto* choose = w.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* remove = w.findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_TRUE(choose && remove);
    EXPECT_EQ(choose->text(), QStringLiteral("Kép választás"));

    FileDialogSeam::queueAnswer(picture);
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(FileDialogSeam::shown().size(), 1);
    const FileDialogRequest& asked = FileDialogSeam::shown().first().request;
    EXPECT_EQ(asked.title, QStringLiteral("Kép választása (max 160*160px)"));
    EXPECT_EQ(asked.filters,
              (QStringList{QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")}));
    // The member's key is padded to five digits for the file name. The 600×300 picture is stored
    // at 300×150, which keeps its 2:1 shape.
    const QString saved = dir.filePath(QStringLiteral("Kepek/00001.jpg"));
    EXPECT_EQ(QImageReader(saved).size(), QSize(300, 150));
    EXPECT_FALSE(w.photo().isHidden());
    EXPECT_EQ(w.photo().pixmap().size(), QSize(300, 150));

    // a picture that cannot be read: an error, and the photo stays as it was
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray before = savedFile.readAll();
    savedFile.close();
    // A damaged picture gives one error message. The saved file keeps its earlier bytes and the
    // photo stays visible.
    FileDialogSeam::queueAnswer(broken);
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown().first().kind, ShownMessage::Kind::Error);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(savedFile.readAll(), before);
    savedFile.close();
    EXPECT_FALSE(w.photo().isHidden());

    // cancelling the dialog changes nothing
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(saved));

    // Removing deletes the file without asking a question, so the message count stays at 1.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_TRUE(w.photo().isHidden());
    EXPECT_EQ(MessageBoxSeam::shown().size(), 1); // no question asked
}

TEST_P(MemberListTest, RefreshShowsAnotherCopysInsertAndKeepsThePosition)
{
    add(kClub);
    Tfrm_Main& w = open();
    tbl().locate(QStringLiteral("Ugyfel"), 1); // Nagy Éva, third by name
    ASSERT_EQ(w.statusText(0), QStringLiteral("4 / 3"));

    // A second, separately named connection to the same store inserts a member that the window has
    // not read yet.
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));
    add(other, {5, QStringLiteral("Ábel Ádám"), 50, 1});

    // F5 rereads the list. Ábel sorts first by name, so member 1 stays current but becomes the
    // fourth of five.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(currentKey(), 1);
    EXPECT_EQ(w.statusText(0), QStringLiteral("5 / 4"));
}

TEST_F(MainWindowTest, WheelMovesOneRowPerNotch)
{
    add(kClub);
    Tfrm_Main& w = open();
    DataGrid& grid = w.grid();
    // Sends one wheel event to the grid viewport. Each 120 units is one notch, and a negative
    // delta moves down.
    auto wheel = [&](int delta) {
        const QPointF at(10, 10);
        QWheelEvent e(at, grid.viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(tbl().recNo(), 2);
    wheel(-240);
    EXPECT_EQ(tbl().recNo(), 4);
    wheel(120);
    EXPECT_EQ(tbl().recNo(), 3);
    // Deltas add up until they reach a whole notch, so two halves move one row.
    wheel(60); // half a notch waits for the other half
    EXPECT_EQ(tbl().recNo(), 3);
    wheel(60);
    EXPECT_EQ(tbl().recNo(), 2);
    // The grid's current row, counted from 0, follows the table's recNo, counted from 1.
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST_F(MainWindowTest, ShowPlacesTheWindowAndClosingStoresItsPlace)
{
    add(kClub);
    TBeall& b = app().Beall;
    b.TeljesKep = false;
    b.Bal = 20;
    b.Felul = 30;
    // The stored size is applied even when it exceeds the screen.
    b.Szeles = 3000; // larger than the screen: taken as it is
    b.Magas = 2500;
    Tfrm_Main& w = open();
    EXPECT_EQ(w.pos(), QPoint(20, 30));
    EXPECT_EQ(w.size(), QSize(3000, 2500));
    EXPECT_TRUE(w.searchBox().hasFocus());

    // the hint of the control under the mouse, in panel 2
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&w.searchBox(), &enter);
    EXPECT_EQ(w.statusText(2), QStringLiteral("Sorrend szerinti keresés"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w.searchBox(), &leave);
    EXPECT_TRUE(w.statusText(2).isEmpty());

    // the columns share the grid's width
    w.resize(1000, 700);
    // Apart from 33 pixels, the grid's width is split among the four columns by fixed shares. For
    // example, a remaining width of 900 would give the first column qRound(108) = 108 pixels.
    const int rest = w.grid().width() - 33;
    const double shares[] = {0.12, 0.44, 0.25, 0.18};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.grid().columnWidth(i), qRound(rest * shares[i])) << i;

    // Closing writes the window's place and size into the settings and closes the database.
    w.move(40, 50);
    w.close();
    const QByteArray settings = readSettings();
    for (const char* line : {"Bal=40", "Felul=50", "Szeles=1000", "Magas=700"})
        EXPECT_TRUE(settings.contains(line)) << line;
    EXPECT_FALSE(db.isOpen());
}

// With the full-screen setting on, the window is maximized, and its frame exactly fills the
// screen's available area.
TEST_F(MainWindowTest, FullScreenSettingFillsTheWorkArea)
{
    app().Beall.TeljesKep = true;
    Tfrm_Main& w = open();
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(w.isMaximized()) << "the window system fits the frame into the work area";
    EXPECT_TRUE(area.contains(w.frameGeometry())) << "the status bar is never below the screen's edge";
    EXPECT_EQ(w.frameGeometry().size(), area.size());
}

// aSzerkeszt starts disabled while aFrissit is already enabled. enableAction attaches a handler
// and enables the action. After that, both F2 and a double click on a grid row run the handler.
TEST_F(MainWindowTest, LaterCommandsAreDisabledUntilConnected)
{
    add(kClub);
    Tfrm_Main& w = open();
    QAction* edit = w.action(QStringLiteral("aSzerkeszt"));
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("aFrissit"))->isEnabled());

    int edits = 0;
    w.enableAction(QStringLiteral("aSzerkeszt"), [&] { ++edits; });
    EXPECT_TRUE(edit->isEnabled());
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(edits, 1);
    DataGrid& grid = w.grid();
    const QPoint cell = grid.visualRect(grid.model()->index(0, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell); // a double click starts with a press
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(edits, 2);
}

INSTANTIATE_ON_BOTH_BACKENDS(MemberListTest);

} // namespace

#include "mainwindow_test.moc"
