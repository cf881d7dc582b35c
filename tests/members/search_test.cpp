// SPDX-License-Identifier: GPL-3.0-or-later
// The member search dialog: the hits of the ten-field search, the pages and buttons, and the
// member list moving to the chosen hit.
#include "members/search.h"
#include "report/preview.h"

#include "memberfixture.h"

#include "ui/datagrid.h"
#include "store/query.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

using namespace zv;
using zv::test::shownErrors;

namespace {

// Each TEST_P here runs once per backend. The base SetUp has already made the club's types,
// sections and postal codes, and this SetUp adds seven members on top of them.
class SearchTest : public test::OnBothBackends<test::MemberFixture> {
protected:
    void SetUp() override
    {
        MemberFixture::SetUp();
        // GTEST_SKIP in the base SetUp only returns from that function. Without this check the
        // inserts would run against a database that was never opened.
        if (IsSkipped())
            return;
        // "kert" is in a name, a street, a town, a section name (3) and a mother's name;
        // "1" only in phone numbers and a postal code; member 6 has none of the ten fields.
        db.exec(QStringLiteral(
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Tipus, Szakosztaly, Szulhely, Telefon, Mobil,"
            "  Cim_irsz, Cim_varos, Cim_cim, anya, Aktiv, Szigszam) VALUES"
            " (1, 'Kertész Anna', 1, 1, 1, 'Pécs', '06-22-333', NULL, '7622', 'Pécs', 'Fő utca 2.', NULL, 'I', NULL),"
            " (2, 'Nagy Béla', 2, 1, 2, 'Eger', NULL, '06-30-515', '3300', 'Eger', 'Rózsakert u. 3.', NULL, 'I', NULL),"
            " (3, 'ÁRPÁD JÓZSEF', 3, 2, 2, NULL, NULL, NULL, '6720', 'Szeged', NULL, NULL, 'N', NULL),"
            " (4, 'Árpád Tóth', 4, NULL, NULL, NULL, '06-1-234', NULL, NULL, 'Budapest', NULL, NULL, NULL, NULL),"
            " (5, 'O''Brien Péter', 5, 1, 1, NULL, NULL, NULL, '1011', 'Kertváros', NULL, NULL, 'I', NULL),"
            " (6, NULL, 6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'I', 'AB123'),"
            " (7, 'Varga Éva', 7, 2, 3, 'Győr', NULL, NULL, '9000', 'Győr', 'Ady tér 5.', 'Kerti Mária', 'I', NULL)"));
    }

    // Reads the name column row by row through valueAt, so the dialog's query cursor stays where
    // it was. A NULL name becomes an empty string between the bars.
    static QString hits(const Tfrm_Keres& f)
    {
        QStringList names;
        const Field& name = f.Qry().fieldByName(QStringLiteral("Ugyfel_nev"));
        for (int row = 0; row < f.Qry().recordCount(); ++row)
            names << name.valueAt(row).toString();
        return names.join(u'|');
    }

    // Setting the text and clicking the button needs neither focus nor a shown dialog, so this
    // also works on a dialog that is only constructed.
    static void searchFor(Tfrm_Keres& f, const QString& text)
    {
        f.searchBox->setText(text);
        f.searchButton->click();
    }

    // Reads the main window's table at its current record. Member 6, whose name is NULL, gives an
    // empty string.
    QString currentName() const { return Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString(); }
};

// Traced hits: "kert" finds member 1 by name, 2 by street, 5 by town and 7 by mother's name and
// section 3. "1" finds 4's phone, 2's mobile and 5's postal code. "felnőtt" matches the name of
// type 1, which members 1, 2 and 5 hold. The empty text lists everyone except member 6, whose ten
// fields are all empty.
TEST_P(SearchTest, FindsTheTextInAnyOfTheTenFieldsInAnyLetterCase)
{
    // The dialog is never shown; searchFor drives it directly.
    Tfrm_Keres f(db);
    const struct {
        const char* text;
        const char* hits; // in Hungarian alphabetical order of the names
    } cases[] = {
        {"kert", "Kertész Anna|Nagy Béla|O'Brien Péter|Varga Éva"},
        {"KeRt", "Kertész Anna|Nagy Béla|O'Brien Péter|Varga Éva"},
        {"1", "Árpád Tóth|Nagy Béla|O'Brien Péter"},
        {"o'b", "O'Brien Péter"},
        {"árpád", "ÁRPÁD JÓZSEF|Árpád Tóth"},
        {"felnőtt", "Kertész Anna|Nagy Béla|O'Brien Péter"},
        {"", "ÁRPÁD JÓZSEF|Árpád Tóth|Kertész Anna|Nagy Béla|O'Brien Péter|Varga Éva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        searchFor(f, QString::fromUtf8(c.text));
        EXPECT_EQ(hits(f), QString::fromUtf8(c.hits));
        // Page 1 is the result page, and every case here has hits, so each search must move there.
        EXPECT_EQ(f.pages->currentIndex(), 1);
    }
    EXPECT_TRUE(shownErrors().isEmpty());
}

TEST_P(SearchTest, NoHitsSaysSoAndStaysOnTheFirstPage)
{
    Tfrm_Keres f(db);
    // The found button stays disabled until a search has hits.
    EXPECT_FALSE(f.foundButton->isEnabled());
    searchFor(f, QStringLiteral("nincs ilyen"));
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Nincs ilyen sor, keresés sikertelen")});
    EXPECT_EQ(f.pages->currentIndex(), 0);
    EXPECT_FALSE(f.foundButton->isEnabled());

    EXPECT_FALSE(f.printButton->isEnabled());
    searchFor(f, QStringLiteral("varga"));
    EXPECT_TRUE(f.foundButton->isEnabled());
    // "Nyomtat" previews the hits under the dialog's caption.
    ASSERT_TRUE(f.printButton->isEnabled());
    // The handler is registered before the click; it runs when the preview opens modally and
    // closes it with aBezar so that the click returns.
    test::onNextModal<Tfrm_Preview>([](Tfrm_Preview& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Tag keresése"));
        p.aBezar->trigger();
    });
    f.printButton->click();
    searchFor(f, QStringLiteral("nincs ilyen"));
    // Only the second failed search adds a message, so printing in between raised none.
    EXPECT_EQ(shownErrors().size(), 2);
    EXPECT_EQ(f.pages->currentIndex(), 0);
    // Once enabled, the found button stays enabled after a failed search, but there is then
    // nothing to choose.
    EXPECT_TRUE(f.foundButton->isEnabled());
    // nothing to choose: "Megvan" leaves the dialog open
    f.foundButton->click();
    // QDialog's result starts as Rejected, so this checks that the click did not accept the
    // dialog.
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(f.chosenKey().isNull());
}

TEST_P(SearchTest, ChosenHitBecomesTheCurrentMember)
{
    // showMain shows and activates the window, so the dialog the action opens is modal over it and
    // its keys work.
    Tfrm_Main& main = showMain();
    ASSERT_TRUE(currentName().isEmpty()) << "member 6, without a name, comes first";

    // Enter runs the search; "Megvan" takes the hit under the cursor
    test::onNextModal<Tfrm_Keres>([](Tfrm_Keres& f) {
        activate(f);
        EXPECT_EQ(QApplication::focusWidget(), f.searchBox);
        QTest::keyClicks(f.searchBox, QStringLiteral("kert"));
        QTest::keyClick(f.searchBox, Qt::Key_Return);
        ASSERT_EQ(f.pages->currentIndex(), 1);
        // In the "kert" order traced in the first test, row 2 is O'Brien Péter, after Kertész Anna
        // and Nagy Béla.
        f.Qry().moveTo(2);
        f.foundButton->click();
    });
    // The action opens the dialog modally. The handler queued above runs while it is open, and on
    // return the list has moved to the chosen member.
    main.action(QStringLiteral("aKeres2"))->trigger();
    EXPECT_EQ(currentName(), QStringLiteral("O'Brien Péter"));

    // a double-click on a hit does the same
    test::onNextModal<Tfrm_Keres>([](Tfrm_Keres& f) {
        searchFor(f, QStringLiteral("győr"));
        // "győr" matches only Varga Éva's birthplace and town, so row 0 is hers.
        const QRect row = f.grid->visualRect(f.grid->model()->index(0, 0));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, row.center()); // a double click starts with a press
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, row.center());
    });
    main.action(QStringLiteral("aKeres2"))->trigger();
    EXPECT_EQ(currentName(), QStringLiteral("Varga Éva"));

    // "Bezár" leaves the list where it was
    test::onNextModal<Tfrm_Keres>([](Tfrm_Keres& f) {
        // "nagy" has a hit, but Bezár must not move the list, so it stays on Varga Éva.
        searchFor(f, QStringLiteral("nagy"));
        f.closeResultButton->click();
    });
    main.action(QStringLiteral("aKeres2"))->trigger();
    EXPECT_EQ(currentName(), QStringLiteral("Varga Éva"));
    EXPECT_TRUE(shownErrors().isEmpty());
}

TEST_P(SearchTest, HitOutsideTheFilterLeavesTheListInPlace)
{
    openMain();
    // The filter on aktiv='I' drops member 3 ('N') and member 4 (NULL), so the hit for "árpád
    // józsef" is not in the filtered list.
    Tbl().setFilter(QStringLiteral("(aktiv='I')"));
    Tbl().setFiltered(true);
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 7));
    test::onNextModal<Tfrm_Keres>([](Tfrm_Keres& f) {
        searchFor(f, QStringLiteral("árpád józsef"));
        f.foundButton->click();
    });
    // SearchMember is called directly rather than through the action, so its false return for a
    // hit the list cannot reach can be checked.
    EXPECT_FALSE(SearchMember(Tbl()));
    EXPECT_EQ(currentName(), QStringLiteral("Varga Éva"));
    // No message is shown either; the list simply stays on member 7.
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_P(SearchTest, LayoutAndPlaceAtTheMainWindowsLowerRight)
{
    Tfrm_Main& main = showMain();
    main.setGeometry(100, 50, 849, 736);
    Tfrm_Keres f(db, &main);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tag keresése"));
    EXPECT_EQ(f.size(), QSize(456, 242));
    const QRect area = main.frameGeometry();
    // The dialog sits at the frame's right and bottom edges, less its own size and 25. If the
    // frame equalled the set geometry, x would be 100+849-456-25=468 and y would be
    // 50+736-242-25=519.
    EXPECT_EQ(f.pos(), QPoint(area.left() + area.width() - 456 - 25, area.top() + area.height() - 242 - 25));
    EXPECT_EQ(f.pages->tabText(0), QStringLiteral("Keresés"));
    EXPECT_EQ(f.pages->tabText(1), QStringLiteral("Eredmény"));
    EXPECT_EQ(f.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("tag neve"));
    EXPECT_EQ(f.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("szül.dat"));
    EXPECT_FALSE(f.printButton->isEnabled()) << "nothing to print before a search";
    // no longer than the longest searched field: a longer text could match nothing
    EXPECT_EQ(f.searchBox->maxLength(), 75);
    // Hides the shown dialog before it is destroyed at the end of the scope.
    f.reject();
}

// Instantiates every TEST_P of SearchTest once per backend.
INSTANTIATE_ON_BOTH_BACKENDS(SearchTest);

} // namespace
