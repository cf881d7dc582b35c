// SPDX-License-Identifier: GPL-3.0-or-later
// The payments window: paying, taking a payment back, the drawn rows, the unpaid-only view,
// deleting, the print period, and two copies paying the same item.
#include "feetest.h"
#include "support/testutil.h"

#include "base/formplacement.h"
#include "ui/inputdialogs.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "fees/feeitems.h"
#include "fees/payments.h"

#include <QAction>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zv;

namespace {

// These are grid column indexes: 0 is the paid mark, 6 is the receipt. cell() samples pixels in
// these columns.
constexpr int kFizetve = 0;
constexpr int kBizonylat = 6;

// Every test runs on both backends. The member has three items: April unpaid, March paid with a
// date and receipt, and February with a NULL fizetve. The other member's unpaid April item must
// never appear in this member's window.
class PaymentsTest : public test::OnBothBackends<test::FeeTest> {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        // If the base fixture skipped the test, db is not open, so nothing is added.
        if (IsSkipped())
            return;
        // Sorszam 42 is what the window shows zero-padded as "00042".
        member = addMember(QStringLiteral("Kiss Péter"), QStringLiteral("I"), 42);
        other = addMember(QStringLiteral("Nagy Anna"));
        kind = addFeeKind(QStringLiteral("Tagdíj"), 1, 1000);
        unpaid = addItem(member, kind, QStringLiteral("202404"), 1000, QStringLiteral("N"));
        paid = addItem(member, kind, QStringLiteral("202403"), 1000, QStringLiteral("I"), QDate(2024, 3, 5),
                       QStringLiteral("77/2024"));
        blank = addItem(member, kind, QStringLiteral("202402"), 1000, QVariant(), QDate(2024, 2, 5));
        // No key is kept for this item; it only has to stay out of this member's rows.
        addItem(other, kind, QStringLiteral("202404"), 1000, QStringLiteral("N"));
    }
    void TearDown() override
    {
        // The printer hook is cleared so a lambda that captured a test's locals does not outlive
        // that test.
        SetPaymentListPrinter({});
        FeeTest::TearDown();
    }

    // setMember is called before openTable. After show, the window is activated and the test waits
    // until it is exposed, so that grab() in cell() reads painted pixels.
    std::unique_ptr<Tfrm_Befizet> openWindow(Database& on)
    {
        auto w = std::make_unique<Tfrm_Befizet>(on, member);
        w->setMember(QStringLiteral("Kiss Péter"), 42);
        w->openTable();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // The row of the grid that shows an item.
    static int rowOf(Tfrm_Befizet& w, int item)
    {
        for (int r = 0; r < w.table().recordCount(); ++r)
            if (w.table().fieldByName(QStringLiteral("dijfizet")).valueAt(r).toInt() == item)
                return r;
        return -1;
    }
    static void goTo(Tfrm_Befizet& w, int item)
    {
        const int row = rowOf(w, item);
        // An ASSERT inside a void helper returns only from this helper; the calling test keeps
        // running after the failure is recorded.
        ASSERT_GE(row, 0) << item;
        w.table().moveTo(row);
    }
    // Queues a handler for the next Tfrm_Datumbe. The handler checks that the fixed today is
    // proposed, then sets the given date and accepts.
    static void answerDate(const QDate& date)
    {
        test::onNextModal<Tfrm_Datumbe>([date](Tfrm_Datumbe& f) {
            EXPECT_EQ(f.datePicker->date(), QDate(2024, 5, 15)) << "today is proposed";
            f.datePicker->setDate(date);
            f.accept();
        });
    }
    // The receipt box must open with its title and prompt set and an empty text field before the
    // given receipt is typed in.
    static void answerReceipt(const QString& receipt)
    {
        test::onNextModal<Tfrm_InpStr>([receipt](Tfrm_InpStr& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Bizonylatszám"));
            EXPECT_EQ(f.promptLabel->text(), QStringLiteral("Add meg a bizonylatszámot!"));
            EXPECT_EQ(f.textBox->text(), QString());
            f.textBox->setText(receipt);
            f.accept();
        });
    }
    // The stored triple fizetve, dat_fizetve, bizonylat, in that order. unpaidState is "N", NULL,
    // NULL.
    QVariantList payment(int item)
    {
        return {itemField(item, QStringLiteral("fizetve")), itemField(item, QStringLiteral("dat_fizetve")),
                itemField(item, QStringLiteral("bizonylat"))};
    }
    static QVariantList unpaidState() { return {QStringLiteral("N"), QVariant(), QVariant()}; }

    struct Cell {
        QColor background; // near the right edge, where no text is
        int green = 0;     // pixels of the tick
        int red = 0;       // pixels of the cross
    };
    // The background is sampled 2 pixels in from the cell's right edge, on its middle line. Marks
    // are counted in a 16 by 16 box that starts 16 pixels in from the left and is clipped at the
    // cell bottom. A pixel such as (0, 160, 0) counts as green; (200, 0, 0) counts as red.
    static Cell cell(Tfrm_Befizet& w, int row, int column)
    {
        const QImage image = w.grid->viewport()->grab().toImage();
        const QRect rect = w.grid->visualRect(w.grid->model()->index(row, column));
        Cell c;
        c.background = image.pixelColor(rect.right() - 2, rect.center().y());
        for (int y = rect.top(); y < rect.top() + 16 && y <= rect.bottom(); ++y) {
            for (int x = rect.left() + 16; x < rect.left() + 32; ++x) {
                const QColor p = image.pixelColor(x, y);
                c.green += p.green() > 100 && p.red() < 100 && p.blue() < 100;
                c.red += p.red() > 120 && p.green() < 80 && p.blue() < 80;
            }
        }
        return c;
    }

    int member = 0, other = 0, kind = 0;
    int unpaid = 0, paid = 0, blank = 0;
};

// Only three rows appear because the other member's item is excluded. The counter reads "rows /
// current row", counted from 1, so it goes from "3 / 1" to "3 / 3" after last().
TEST_P(PaymentsTest, ShowsTheMembersItemsWithTheStripAndTheCounter)
{
    auto w = openWindow(db);
    EXPECT_EQ(w->table().recordCount(), 3);
    EXPECT_EQ(w->nameLabel->text(), QStringLiteral("Kiss Péter"));
    EXPECT_EQ(w->numberLabel->text(), QStringLiteral("00042"));
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("3 / 1"));
    w->table().last();
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("3 / 3"));
    EXPECT_EQ(w->grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("azonosító"));
    EXPECT_EQ(w->grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("jogcím"));
    EXPECT_EQ(w->grid->model()->index(0, 2).data().toString(), QStringLiteral("Tagdíj"));
    EXPECT_GE(w->grid->columnWidth(kFizetve), 44) << "the design width, wider when the title needs it";
}

// The current row is moved to the paid item, both before and after paying, so the sampled unpaid
// row is never the current one.
TEST_P(PaymentsTest, PayingStoresDateAndReceiptAndTheRowTurnsPaid)
{
    auto w = openWindow(db);
    goTo(*w, paid);
    // Before paying, the unpaid row has the unpaid colour in both the receipt and paid columns,
    // more than 10 red cross pixels and no green.
    Cell before = cell(*w, rowOf(*w, unpaid), kBizonylat);
    EXPECT_EQ(before.background, kUnpaidRowColor);
    before = cell(*w, rowOf(*w, unpaid), kFizetve);
    EXPECT_EQ(before.background, kUnpaidRowColor);
    EXPECT_GT(before.red, 10);
    EXPECT_EQ(before.green, 0);

    goTo(*w, unpaid);
    answerDate(QDate(2024, 5, 10));
    answerReceipt(QStringLiteral("123/2024"));
    // One trigger opens the date dialog and then the receipt dialog; the two handlers queued above
    // answer them in that order. The date is read back as the text "2024-05-10".
    w->aKifizet->trigger();
    EXPECT_EQ(payment(unpaid),
              (QVariantList{QStringLiteral("I"), QStringLiteral("2024-05-10"), QStringLiteral("123/2024")}));
    // Browse means no edit was left open after the store.
    EXPECT_EQ(w->table().state(), DataSet::State::Browse);

    goTo(*w, paid);
    const Cell after = cell(*w, rowOf(*w, unpaid), kFizetve);
    EXPECT_NE(after.background, kUnpaidRowColor);
    EXPECT_GT(after.green, 10);
    EXPECT_EQ(after.red, 0);
    // Once paid, the receipt cell falls back to the palette's Base colour; the unpaid colour does
    // not cover it any more.
    EXPECT_EQ(cell(*w, rowOf(*w, unpaid), kBizonylat).background, w->grid->palette().color(QPalette::Base));
}

// After a payment is stored the grid stays on that item, also when it gets the focus again.
TEST_P(PaymentsTest, ThePaidItemStaysCurrent)
{
    // A January item is added so that its row is not the first. The ASSERT on row > 0 below keeps
    // the test from passing merely because the grid returned to row 0.
    const int oldest = addItem(member, kind, QStringLiteral("202401"), 1000, QStringLiteral("N"));
    auto w = openWindow(db);
    test::activate(*w);
    goTo(*w, oldest);
    const int row = rowOf(*w, oldest);
    ASSERT_GT(row, 0);
    answerDate(QDate(2024, 5, 10));
    answerReceipt(QStringLiteral("9/2024"));
    w->aKifizet->trigger();
    // The window is activated and the grid is focused again; neither may move the grid off the
    // paid row. The counter then reads 4 rows and the 1-based position of that row.
    test::activate(*w);
    w->grid->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w->grid->currentIndex().row(), row);
    EXPECT_EQ(w->table().fieldByName(QStringLiteral("dijfizet")).asInteger(), oldest);
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("4 / %1").arg(row + 1));
}

TEST_P(PaymentsTest, AnEmptyReceiptStillPays)
{
    auto w = openWindow(db);
    goTo(*w, unpaid);
    answerDate(QDate(2024, 5, 10));
    answerReceipt(QString());
    w->aKifizet->trigger();
    // An empty receipt is stored as NULL, not as empty text, and the item still counts as paid.
    EXPECT_EQ(payment(unpaid), (QVariantList{QStringLiteral("I"), QStringLiteral("2024-05-10"), QVariant()}));
}

// In the first run the date dialog is rejected and no receipt handler is queued. In the second run
// the date is accepted and the receipt is rejected even though text was typed. TearDown's check
// that every queued handler was used confirms which dialogs opened.
TEST_P(PaymentsTest, CancellingTheDateOrTheReceiptChangesNothing)
{
    auto w = openWindow(db);
    goTo(*w, unpaid);
    test::onNextModal<Tfrm_Datumbe>([](Tfrm_Datumbe& f) { f.reject(); });
    w->aKifizet->trigger();
    answerDate(QDate(2024, 5, 10));
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        f.textBox->setText(QStringLiteral("9"));
        f.reject();
    });
    w->aKifizet->trigger();
    EXPECT_EQ(payment(unpaid), unpaidState());
    EXPECT_EQ(w->table().state(), DataSet::State::Browse);
}

// A paid item, and one whose fizetve is empty (which counts as paid): drawn with the tick, and
// "Kifizetés" offers to take the payment back.
TEST_P(PaymentsTest, TakingAPaymentBackAfterTheQuestion)
{
    auto w = openWindow(db);
    goTo(*w, unpaid);
    // Both the paid item and the one with a NULL fizetve are drawn with the tick and without the
    // unpaid colour.
    for (const int item : {paid, blank}) {
        const Cell drawn = cell(*w, rowOf(*w, item), kFizetve);
        EXPECT_GT(drawn.green, 10) << item;
        EXPECT_EQ(drawn.red, 0) << item;
        EXPECT_NE(drawn.background, kUnpaidRowColor) << item;
    }
    for (const int item : {paid, blank}) {
        const QVariantList before = payment(item);
        goTo(*w, item);
        // The seam's record is cleared and a "no" is queued. The question must appear exactly once
        // and leave the item as it was; a "yes" on the next trigger resets it to unpaid and keeps
        // the 1000 fee.
        MessageBoxSeam::clear();
        MessageBoxSeam::queueAnswer(false);
        w->aKifizet->trigger();
        ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
        EXPECT_EQ(MessageBoxSeam::shown()[0].text, QStringLiteral("Valóban törlöd a kifizetést?"));
        EXPECT_EQ(MessageBoxSeam::shown()[0].caption, QStringLiteral("Megerősítés"));
        EXPECT_EQ(payment(item), before);

        MessageBoxSeam::queueAnswer(true);
        w->aKifizet->trigger();
        EXPECT_EQ(payment(item), unpaidState());
        EXPECT_EQ(itemField(item, QStringLiteral("dij")).toDouble(), 1000);
    }
}

TEST_P(PaymentsTest, TheUnpaidOnlyViewHidesPaidItemsAndNeverShowsOtherMembers)
{
    auto w = openWindow(db);
    // Lists the keys in row order, so the full view is checked in the order unpaid, paid, blank.
    const auto shown = [&] {
        QList<int> keys;
        for (int r = 0; r < w->table().recordCount(); ++r)
            keys << w->table().fieldByName(QStringLiteral("dijfizet")).valueAt(r).toInt();
        return keys;
    };
    w->aSzur->trigger();
    EXPECT_TRUE(w->aSzur->isChecked());
    EXPECT_EQ(shown(), QList<int>{unpaid});
    // The filter text combines the member condition with fizetve='N'.
    EXPECT_EQ(w->table().filter(), QStringLiteral("(ugyfel=%1) and (fizetve='N')").arg(member));
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("1 / 1"));
    w->aSzur->trigger();
    EXPECT_FALSE(w->aSzur->isChecked());
    EXPECT_EQ(shown(), (QList<int>{unpaid, paid, blank}));
    // After the view is switched off the table is still filtered, because the member condition
    // stays; this is what keeps the other member's item out.
    EXPECT_TRUE(w->table().isFiltered());
}

TEST_P(PaymentsTest, DeletingAsksFirstAndRemovesAnyItem)
{
    auto w = openWindow(db);
    goTo(*w, paid);
    MessageBoxSeam::queueAnswer(false);
    w->aTorol->trigger();
    // last() is used because the seam's record is not cleared in this test.
    EXPECT_EQ(MessageBoxSeam::shown().last().text, QStringLiteral("Valóban töröljem a sort?"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE dijfizet = %1").arg(paid)), 1);
    MessageBoxSeam::queueAnswer(true);
    w->aTorol->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE dijfizet = %1").arg(paid)), 0);
    EXPECT_EQ(w->table().recordCount(), 2);
}

// The first window is opened before any printer is set, so its print action is disabled. That
// window is destroyed at the end of the statement.
TEST_P(PaymentsTest, PrintingProposesTheLastMonthAndIsOffWithoutAReport)
{
    EXPECT_FALSE(openWindow(db)->aNyomtat->isEnabled());

    QList<QVariantList> printed;
    SetPaymentListPrinter([&](int section, int key, const QDate& from, const QDate& to) {
        printed << QVariantList{section, key, from, to};
    });
    // Going back one month from 31 March clamps to the last day of February: 2024-02-29 in a leap
    // year, and 2023-02-28 in the check at the end.
    app().fixedToday = QDate(2024, 3, 31);
    auto w = openWindow(db);
    ASSERT_TRUE(w->aNyomtat->isEnabled());
    test::onNextModal<Tfrm_Idoszak>([](Tfrm_Idoszak& f) {
        EXPECT_EQ(f.fromDate->date(), QDate(2024, 2, 29));
        EXPECT_EQ(f.toDate->date(), QDate(2024, 3, 31));
        f.accept();
    });
    w->aNyomtat->trigger();
    // The printer receives section -1, the member's key and the proposed period.
    EXPECT_EQ(printed, (QList<QVariantList>{{-1, member, QDate(2024, 2, 29), QDate(2024, 3, 31)}}));
    EXPECT_EQ(PaymentListPeriod(QDate(2023, 3, 31)).first, QDate(2023, 2, 28));
}

TEST_P(PaymentsTest, ClosingStoresTheBounds)
{
    auto w = openWindow(db);
    w->resize(720, 430);
    w->aBezar->trigger();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // Width and height start at 1, so they only match if a size was really loaded for
    // "frm_Befizet".
    int left = 0, top = 0, width = 1, height = 1;
    LoadFormBounds(QStringLiteral("frm_Befizet"), left, top, width, height);
    EXPECT_EQ(QSize(width, height), QSize(720, 430));
}

// Two copies paying (or taking back) the same item: the later store is refused, the first stays.
class TwoCopiesPaymentTest : public PaymentsTest {
protected:
    // copyA is a second connection to the same location, with its own Table on dijfizet. The
    // window's db plays the second user, B.
    void SetUp() override
    {
        PaymentsTest::SetUp();
        if (IsSkipped())
            return;
        copyA.open(Database::connectionParams(folder));
        itemsA = std::make_unique<Table>(copyA, QStringLiteral("dijfizet"));
        itemsA->open();
    }
    void TearDown() override
    {
        // The Table is released before the connection it reads from is closed.
        itemsA.reset();
        copyA.close();
        PaymentsTest::TearDown();
    }
    // Pays the item through copyA's own Table, dated 2024-05-01, while B's window still holds the
    // row as loaded earlier.
    void payInCopyA(int item, const QString& receipt)
    {
        ASSERT_TRUE(itemsA->locate(QStringLiteral("dijfizet"), item));
        EditShownRow(*itemsA);
        StorePaid(*itemsA, QDate(2024, 5, 1), receipt);
    }

    Database copyA{QStringLiteral("A")};
    std::unique_ptr<Table> itemsA;
};

TEST_P(TwoCopiesPaymentTest, AnItemPaidMeanwhileIsNotPaidAgain)
{
    auto w = openWindow(db); // copy B shows the item unpaid
    goTo(*w, unpaid);
    payInCopyA(unpaid, QStringLiteral("A-1"));
    // B's store is refused with a single error box. The saved values are A's, and B's row is
    // reread, so the grid shows A's receipt.
    w->aKifizet->trigger(); // no dialog opens
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Error);
    EXPECT_TRUE(MessageBoxSeam::shown()[0].text.contains(QStringLiteral("másik felhasználó módosította")));
    EXPECT_EQ(payment(unpaid),
              (QVariantList{QStringLiteral("I"), QStringLiteral("2024-05-01"), QStringLiteral("A-1")}));
    EXPECT_EQ(w->table().state(), DataSet::State::Browse);
    EXPECT_EQ(w->table().fieldByName(QStringLiteral("bizonylat")).asString(), QStringLiteral("A-1")) << "shown again";
}

TEST_P(TwoCopiesPaymentTest, APaymentStoredWhileTheDialogsAreOpenWins)
{
    auto w = openWindow(db);
    goTo(*w, unpaid);
    // A pays while B's date dialog is open. B then finishes both dialogs, and only its store is
    // refused.
    test::onNextModal<Tfrm_Datumbe>([this](Tfrm_Datumbe& f) {
        payInCopyA(unpaid, QStringLiteral("A-1"));
        f.datePicker->setDate(QDate(2024, 5, 10));
        f.accept();
    });
    answerReceipt(QStringLiteral("B-1"));
    w->aKifizet->trigger();
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Error);
    EXPECT_EQ(payment(unpaid),
              (QVariantList{QStringLiteral("I"), QStringLiteral("2024-05-01"), QStringLiteral("A-1")}));
    EXPECT_EQ(w->table().state(), DataSet::State::Browse);
}

TEST_P(TwoCopiesPaymentTest, APaymentTakenBackMeanwhileIsNotTakenBackAgain)
{
    auto w = openWindow(db);
    goTo(*w, paid);
    ASSERT_TRUE(itemsA->locate(QStringLiteral("dijfizet"), paid));
    EditShownRow(*itemsA);
    StoreUnpaid(*itemsA);
    // B asks no confirmation: the seam shows exactly one box, the error, and the item stays unpaid
    // as A left it.
    w->aKifizet->trigger(); // no question is asked
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Error);
    EXPECT_EQ(payment(paid), unpaidState());
}

// Each fixture is instantiated once per backend.
INSTANTIATE_ON_BOTH_BACKENDS(PaymentsTest);
INSTANTIATE_ON_BOTH_BACKENDS(TwoCopiesPaymentTest);

} // namespace
