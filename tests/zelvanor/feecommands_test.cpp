// SPDX-License-Identifier: GPL-3.0-or-later
// The three fee commands on the main window: each works on the member list's current member;
// the generation asks for the month in capitals and reports rows it could not move on.
#include "fees/feetest.h"

#include "ui/inputdialogs.h"
#include "store/table.h"
#include "fees/feeassignments.h"
#include "fees/feecommands.h"
#include "fees/payments.h"
#include "members/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

using namespace zv;

namespace {

// Two members, one fee kind and a main window with the fee commands. The current row is moved to
// the second member, so a command acting on the first row would fail.
class FeeCommandsTest : public test::FeeTest {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        first = addMember(QStringLiteral("Ács Béla"), QStringLiteral("I"), 7);
        second = addMember(QStringLiteral("Bodnár Éva"), QStringLiteral("N"), 1234);
        kind = addFeeKind(QStringLiteral("Tagdíj"), 1, 1000);
        main = std::make_unique<Tfrm_Main>(db);
        main->openMemberList();
        InstallFeeCommands(*main);
        // A failed locate stops the test here, before any command runs on the wrong member.
        ASSERT_TRUE(main->Tbl().locate(QStringLiteral("Ugyfel"), second));
    }
    // The main window is dropped before the base teardown runs.
    void TearDown() override
    {
        main.reset();
        FeeTest::TearDown();
    }

    std::unique_ptr<Tfrm_Main> main;
    int first = 0, second = 0, kind = 0;
};

TEST_F(FeeCommandsTest, TheWindowsOpenForTheCurrentMember)
{
    QAction* fees = main->action(QStringLiteral("aTagsagidij"));
    ASSERT_TRUE(fees && fees->isEnabled());
    EXPECT_EQ(fees->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(main->action(QStringLiteral("aGeneral"))->isEnabled());
    EXPECT_TRUE(main->action(QStringLiteral("aTagdijFizet"))->isEnabled());

    test::onNextModal<Tfrm_Tagdijak>([this](Tfrm_Tagdijak& w) {
        EXPECT_EQ(w.memberKey(), second);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Taghoz rendelt díjak"));
        w.aBezar->trigger();
    });
    fees->trigger();

    // Both members get an open item, but the payment window must list only the current member's
    // single row.
    addItem(second, kind, QStringLiteral("202404"), 1000, QStringLiteral("N"));
    addItem(first, kind, QStringLiteral("202404"), 1000, QStringLiteral("N"));
    test::onNextModal<Tfrm_Befizet>([this](Tfrm_Befizet& w) {
        EXPECT_EQ(w.memberKey(), second);
        EXPECT_EQ(w.nameLabel->text(), QStringLiteral("Bodnár Éva"));
        // The member number 1234 is shown padded to five digits.
        EXPECT_EQ(w.numberLabel->text(), QStringLiteral("01234"));
        EXPECT_EQ(w.table().recordCount(), 1);
        w.aBezar->trigger();
    });
    main->action(QStringLiteral("aTagdijFizet"))->trigger();
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_F(FeeCommandsTest, GenerationAsksForTheMonthInCapitalsAndGeneratesIt)
{
    // The current member's assignment, with its due month 202405, is what the month box below
    // starts from.
    const int a = addAssignment(second, kind, 1, 1000, QStringLiteral("202405"));
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tagdíj generálás"));
        EXPECT_EQ(f.promptLabel->text(), QStringLiteral("Add meg az időszakot \"ééééhh\" formában"));
        EXPECT_EQ(f.textBox->text(), QStringLiteral("202405"));
        // Lowercase letters are turned into capitals as they are set, so 2024ab reads back as
        // 2024AB.
        f.textBox->setText(QStringLiteral("2024ab"));
        EXPECT_EQ(f.textBox->text(), QStringLiteral("2024AB"));
        f.textBox->setText(QStringLiteral("202405"));
        f.accept();
    });
    main->action(QStringLiteral("aGeneral"))->trigger();
    // Generating for 202405 moves the assignment on by one month, to 202406, and adds one payment
    // row due in 202405.
    EXPECT_EQ(dueMonth(a), QStringLiteral("202406"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE esedekes = '202405'")), 1);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty()) << "a clean run shows nothing";
    // After the run the progress bar is hidden again and reset to 0.
    EXPECT_TRUE(main->progressBar().isHidden());
    EXPECT_EQ(main->progressBar().value(), 0);

    // Rejecting the question generates nothing, so the single row from the first run stays alone.
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) { f.reject(); });
    main->action(QStringLiteral("aGeneral"))->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), 1);
}

TEST_F(FeeCommandsTest, RowsThatCannotMoveOnAreListedInOneMessage)
{
    // The first member's assignment has a null value where the second's has 1. Only the second
    // generates a row, and the first is named in one error message as member and fee kind.
    addAssignment(first, kind, QVariant(), 1000, QStringLiteral("202405"));
    addAssignment(second, kind, 1, 1000, QStringLiteral("202405"));
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) { f.accept(); });
    main->action(QStringLiteral("aGeneral"))->trigger();
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Error);
    EXPECT_TRUE(MessageBoxSeam::shown()[0].text.contains(QStringLiteral("Ács Béla – Tagdíj")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), 1);
}

} // namespace
