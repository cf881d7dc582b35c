// SPDX-License-Identifier: GPL-3.0-or-later
// The member filter: the expression from the ticked boxes, the dialog's pickers, and the
// switch on the main window that restricts the member list until it is used again.
#include "members/filter.h"

#include "memberfixture.h"

#include "ui/datagrid.h"
#include "masterdata/masterdatawindow.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace zv;

namespace {

// Each case ticks a different set of the three boxes, while the section key 3 and type key 2 are
// passed every time. Only the ticked parts appear, each in parentheses, always in the order
// section, type, active, joined by " and ". For example, section and active ticked give
// "(szakosztaly=3) and (aktiv='I')", and nothing ticked gives the empty string.
TEST(BuildFilterText, JoinsTheTickedPartsWithAnd)
{
    const struct {
        bool section;
        bool type;
        bool active;
        const char* text;
    } cases[] = {
        {false, false, false, ""},
        {true, true, true, "(szakosztaly=3) and (tipus=2) and (aktiv='I')"},
        {false, false, true, "(aktiv='I')"},
        {false, true, true, "(tipus=2) and (aktiv='I')"},
        {false, true, false, "(tipus=2)"},
        {true, false, false, "(szakosztaly=3)"},
        {true, false, true, "(szakosztaly=3) and (aktiv='I')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildFilterText(c.section, 3, c.type, 2, c.active).toStdString(), c.text)
            << c.section << c.type << c.active;
}

// Runs on both backends over five members whose Aktiv, Tipus and Szakosztaly values are mixed, so
// that each filter part drops a different set of people.
class FilterTest : public test::OnBothBackends<test::MemberFixture> {
protected:
    void SetUp() override
    {
        MemberFixture::SetUp();
        // When the base fixture has skipped the test, the inserts and the window are not
        // attempted.
        if (IsSkipped())
            return;
        // Three members are 'I', Cseh is 'N' and Dobos is NULL. Section 2 with type 1 matches
        // exactly Ács and Cseh, and Bende is the only type 2 member.
        db.exec(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Tipus, Szakosztaly, Aktiv) VALUES"
                               " (1, 'Ács Anna', 1, 1, 2, 'I'),"
                               " (2, 'Bende Béla', 2, 2, 2, 'I'),"
                               " (3, 'Cseh Cecília', 3, 1, 2, 'N'),"
                               " (4, 'Dobos Dénes', 4, 1, 1, NULL),"
                               " (5, 'Erdős Emese', 5, 1, 1, 'I')"));
        openMain();
        // The action the tests trigger, both to open the filter dialog and to switch the filter
        // off again.
        filter = window->action(QStringLiteral("aSzakSzur"));
    }

    // The names the member list shows, in its order.
    QString listed() const
    {
        QStringList names;
        const Field& name = Tbl().fieldByName(QStringLiteral("Ugyfel_nev"));
        for (int row = 0; row < Tbl().recordCount(); ++row)
            names << name.valueAt(row).toString();
        // The names are joined with '|' so that one comparison checks both which members are
        // listed and their order.
        return names.join(u'|');
    }
    QToolButton* toolButton() const
    {
        auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
        // Gives null if the toolbar is not found or if the action has no widget on it.
        return bar ? qobject_cast<QToolButton*>(bar->widgetForAction(filter)) : nullptr;
    }
    // Registers the handler for the next modal filter dialog, so it must be called before the
    // trigger that opens the dialog. The dialog is activated first, so that key clicks and focus
    // checks reach it.
    static void inDialog(const std::function<void(Tfrm_Szur&)>& act)
    {
        test::onNextModal<Tfrm_Szur>([act](Tfrm_Szur& d) {
            activate(d);
            act(d);
        });
    }
    // Answers the next master-data picker by locating the row whose keyField equals key and
    // accepting it. If the key is not found, the lambda returns before accepting.
    static void pickInMasterData(const QString& keyField, int key)
    {
        test::onNextModal<MasterDataWindow>([keyField, key](MasterDataWindow& w) {
            ASSERT_TRUE(w.table().locate(keyField, key));
            w.aElfogad->trigger();
        });
    }

    // Stays null until SetUp has opened the main window.
    QAction* filter = nullptr;
};

// The dialog opens with only "active" ticked. Filtering keeps the three 'I' members and drops both
// the 'N' and the NULL member. The parts that were not ticked leave FilterSection and FilterType
// at 0, while -1 marks that no filter is on.
TEST_P(FilterTest, ActiveOnlyHidesEveryoneElseUntilCtrlSSwitchesItOff)
{
    const QString everyone = QStringLiteral("Ács Anna|Bende Béla|Cseh Cecília|Dobos Dénes|Erdős Emese");
    ASSERT_EQ(listed(), everyone);
    inDialog([](Tfrm_Szur& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Szűrés"));
        EXPECT_FALSE(d.bySectionCheck->isChecked());
        EXPECT_FALSE(d.byTypeCheck->isChecked());
        EXPECT_TRUE(d.activeOnlyCheck->isChecked());
        EXPECT_EQ(d.activeOnlyCheck->text(), QStringLiteral("Csak aktív tagok"));
        d.filterButton->click();
    });
    filter->trigger();

    // the empty and the "N" members are gone from everything that reads the list
    EXPECT_EQ(listed(), QStringLiteral("Ács Anna|Bende Béla|Erdős Emese"));
    EXPECT_EQ(window->grid().model()->rowCount(), 3);
    // Panel 0 shows "count / position", so only the count is checked.
    EXPECT_TRUE(window->statusText(0).startsWith(QStringLiteral("3 / ")));
    EXPECT_TRUE(filter->isChecked());
    ASSERT_TRUE(toolButton());
    EXPECT_TRUE(toolButton()->isChecked());
    EXPECT_EQ(app().FilterSection, 0);
    EXPECT_EQ(app().FilterType, 0);

    // no dialog the second time
    showMain();
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(listed(), everyone);
    EXPECT_FALSE(filter->isChecked());
    EXPECT_FALSE(toolButton()->isChecked());
    EXPECT_EQ(app().FilterSection, -1);
    // Switching off happens silently, without any message box.
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

// Each picker is answered before its button is clicked, because the master-data window runs
// modally.
TEST_P(FilterTest, PickedSectionAndTypeFilterTogether)
{
    inDialog([](Tfrm_Szur& d) {
        pickInMasterData(QStringLiteral("Szakosztaly"), 2);
        d.sectionPicker->click();
        EXPECT_EQ(d.sectionName->text(), QStringLiteral("Atlétika"));
        EXPECT_TRUE(d.bySectionCheck->isChecked());
        // After a section is picked, its box is ticked and focus moves on to the next box. After a
        // type is picked, focus moves to the active box.
        EXPECT_EQ(d.focusWidget(), d.byTypeCheck);

        pickInMasterData(QStringLiteral("Tipus"), 1);
        d.typePicker->click();
        EXPECT_EQ(d.typeName->text(), QStringLiteral("Felnőtt"));
        EXPECT_TRUE(d.byTypeCheck->isChecked());
        EXPECT_EQ(d.focusWidget(), d.activeOnlyCheck);

        // a picker closed without choosing changes nothing
        test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) { w.aBezar->trigger(); });
        d.sectionPicker->click();
        EXPECT_EQ(d.sectionKey(), 2);

        // With "active" unticked, the 'N' member Cseh still matches section 2 and type 1, so she
        // stays in the list.
        d.activeOnlyCheck->setChecked(false);
        EXPECT_EQ(d.filterText(), QStringLiteral("(szakosztaly=2) and (tipus=1)"));
        d.filterButton->click();
    });
    filter->trigger();
    EXPECT_EQ(listed(), QStringLiteral("Ács Anna|Cseh Cecília"));
    // The picked keys are kept in the application state.
    EXPECT_EQ(app().FilterSection, 2);
    EXPECT_EQ(app().FilterType, 1);
}

TEST_P(FilterTest, CancelLeavesTheListUnfilteredAndUnmarked)
{
    // Escape cancels the dialog. The action stays unchecked, the table is unfiltered with all five
    // rows, and FilterSection keeps its -1.
    inDialog([](Tfrm_Szur& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    filter->trigger();
    EXPECT_FALSE(filter->isChecked());
    EXPECT_FALSE(Tbl().isFiltered());
    EXPECT_EQ(Tbl().recordCount(), 5);
    EXPECT_EQ(app().FilterSection, -1);
}

// With every box unticked, the filter text is empty, yet the action is still checked and
// FilterSection becomes 0. All five members stay listed.
TEST_P(FilterTest, NothingTickedSwitchesOnAFilterThatShowsEveryone)
{
    inDialog([](Tfrm_Szur& d) {
        d.activeOnlyCheck->setChecked(false);
        d.filterButton->click();
    });
    filter->trigger();
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(Tbl().recordCount(), 5);
    EXPECT_EQ(app().FilterSection, 0);
}

INSTANTIATE_ON_BOTH_BACKENDS(FilterTest);

} // namespace
