// SPDX-License-Identifier: GPL-3.0-or-later
// The assignments window: the picked fee kind copied into a new row with the typed due month,
// deleting with its question, the counter, the column proportions and the stored place.
#include "feetest.h"

#include "store/query.h"
#include "support/testutil.h"

#include "base/formplacement.h"
#include "ui/inputdialogs.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "fees/feeassignments.h"
#include "fees/feegeneration.h"
#include "masterdata/masterdatawindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>

using namespace zv;

namespace {

class AssignmentsTest : public test::OnBothBackends<test::FeeTest> {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        if (IsSkipped())
            return;
        member = addMember(QStringLiteral("Kiss Péter"));
        other = addMember(QStringLiteral("Nagy Anna"));
        yearly = addFeeKind(QStringLiteral("Tagdíj"), 12, 12000);
        empty = addFeeKind(QStringLiteral("Adomány"), QVariant(), QVariant());
        addAssignment(other, yearly, 12, 12000, QStringLiteral("202401"));
    }

    std::unique_ptr<Tfrm_Tagdijak> openWindow()
    {
        auto w = std::make_unique<Tfrm_Tagdijak>(db, member);
        w->openTable();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Adds through the window: the kind picked in the fee kind window, the month typed over the
    // proposed one (kept when `month` is null).
    static void add(Tfrm_Tagdijak& w, int kind, const QString& month = {})
    {
        test::onNextModal<MasterDataWindow>([kind](MasterDataWindow& picker) {
            EXPECT_TRUE(picker.pickMode());
            EXPECT_TRUE(picker.table().locate(QStringLiteral("fiztip"), kind));
            picker.aElfogad->trigger();
        });
        test::onNextModal<Tfrm_InpStr>([month](Tfrm_InpStr& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Esedékes"));
            EXPECT_EQ(f.promptLabel->text(), QStringLiteral("Add meg az esedékes hónapot \"ééééhh\" formában"));
            EXPECT_EQ(f.textBox->text(), QStringLiteral("202405")) << "the current month is proposed";
            if (!month.isNull())
                f.textBox->setText(month);
            f.accept();
        });
        w.aUj->trigger();
    }
    // The member's assignments as "ugyfel|fiztip|honap|dij|esedekes", in key order; "null" for
    // no value, the fee in whole forints.
    QStringList rows()
    {
        Query q(db);
        q.setSql(QStringLiteral("SELECT ugyfel, fiztip, honap, dij, esedekes FROM ugyfel_fiztip WHERE ugyfel = :u "
                                "ORDER BY ugyfel_fiztip"));
        q.setParam(QStringLiteral("u"), member);
        q.open();
        QStringList result;
        for (int row = 0; row < q.recordCount(); ++row) {
            QStringList cells;
            for (int f = 0; f < q.fieldCount(); ++f) {
                const QVariant v = q.field(f).valueAt(row);
                cells << (v.isNull()                        ? QStringLiteral("null")
                          : v.typeId() == QMetaType::Double ? QString::number(qint64(v.toDouble()))
                                                            : v.toString());
            }
            result << cells.join(u'|');
        }
        return result;
    }
    QString expected(int kind, int months, int amount, const QString& due) const
    {
        return QStringLiteral("%1|%2|%3|%4|%5").arg(member).arg(kind).arg(months).arg(amount).arg(due);
    }

    int member = 0, other = 0, yearly = 0, empty = 0;
};

TEST_P(AssignmentsTest, APickedKindIsCopiedWithTheProposedMonth)
{
    auto w = openWindow();
    EXPECT_EQ(w->table().recordCount(), 0) << "another member's assignment is not listed";
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("0 / 0"));
    EXPECT_EQ(w->table().filter(), QStringLiteral("ugyfel=%1").arg(member));

    add(*w, yearly);
    EXPECT_EQ(rows(), QStringList{expected(yearly, 12, 12000, QStringLiteral("202405"))});
    EXPECT_EQ(w->table().recordCount(), 1);
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("1 / 1"));
    EXPECT_EQ(w->grid->model()->index(0, 0).data().toString(), QStringLiteral("Tagdíj"));
    EXPECT_EQ(w->grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("esedékes"));
}

// A kind without interval or amount gives 0 for both; the same kind twice gives two rows; a
// month typed with a hyphen is cut to six characters and no real month generates it.
TEST_P(AssignmentsTest, EmptyKindTwiceAndAHyphenMonth)
{
    auto w = openWindow();
    add(*w, empty, QStringLiteral("2024-06"));
    add(*w, empty);
    EXPECT_EQ(rows(), (QStringList{expected(empty, 0, 0, QStringLiteral("2024-0")),
                                   expected(empty, 0, 0, QStringLiteral("202405"))}));
    EXPECT_EQ(w->table().recordCount(), 2);
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("2 / 2"));

    for (const char* month : {"202406", "202405"}) {
        test::RecordingProgress progress;
        const FeeGenerationResult r = GenerateFees(db, QString::fromLatin1(month), progress);
        // only the row due in May is generated, and only in May
        EXPECT_EQ(r.created, QByteArray(month) == "202405" ? 1 : 0) << month;
        EXPECT_TRUE(r.unadvanced.isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = '2024-0'")).toInt(), 1);
}

TEST_P(AssignmentsTest, CancellingThePickerOrThePromptAddsNothing)
{
    auto w = openWindow();
    test::onNextModal<MasterDataWindow>([](MasterDataWindow& picker) { picker.aBezar->trigger(); });
    w->aUj->trigger();
    test::onNextModal<MasterDataWindow>([this](MasterDataWindow& picker) {
        picker.table().locate(QStringLiteral("fiztip"), yearly);
        picker.aElfogad->trigger();
    });
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) { f.reject(); });
    w->aUj->trigger();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(w->table().state(), DataSet::State::Browse);
}

TEST_P(AssignmentsTest, DeletingAsksAndKeepsTheFeeItems)
{
    const int a = addAssignment(member, yearly, 12, 12000, QStringLiteral("202405"));
    addItem(member, yearly, QStringLiteral("202405"), 12000, QStringLiteral("N"));
    auto w = openWindow();
    MessageBoxSeam::queueAnswer(false);
    w->aTorol->trigger();
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].text, QStringLiteral("Valóban töröljem a díjat?"));
    EXPECT_EQ(MessageBoxSeam::shown()[0].caption, QStringLiteral("Megerősítés"));
    EXPECT_FALSE(dueMonth(a).isNull());

    MessageBoxSeam::queueAnswer(true);
    w->aTorol->trigger();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(w->statusPanels[0]->text(), QStringLiteral("0 / 0"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE ugyfel = :u"), {{QStringLiteral("u"), member}}),
              1);

    // On the empty list the store refuses with its own message.
    MessageBoxSeam::queueAnswer(true);
    w->aTorol->trigger();
    ASSERT_EQ(MessageBoxSeam::shown().size(), 4);
    EXPECT_EQ(MessageBoxSeam::shown()[3].kind, ShownMessage::Kind::Error);
}

// Another copy generated the month after the window opened, so the row's due month moved: the
// delete reads the row again and asks again on the fresh data (no word of an edit); "Igen"
// deletes it. A row deleted meanwhile is said to be so.
TEST_P(AssignmentsTest, DeletingARowAnotherCopyChangedAsksAgainOnTheFreshRow)
{
    const int a = addAssignment(member, yearly, 12, 12000, QStringLiteral("202405"));
    auto w = openWindow();
    Database otherCopy(QStringLiteral("masik"));
    otherCopy.open(Database::connectionParams(folder));
    test::RecordingProgress progress;
    ASSERT_EQ(GenerateFees(otherCopy, QStringLiteral("202405"), progress).created, 1);

    MessageBoxSeam::queueAnswer(true);
    MessageBoxSeam::queueAnswer(true);
    w->aTorol->trigger();
    ASSERT_EQ(MessageBoxSeam::shown().size(), 2);
    EXPECT_EQ(MessageBoxSeam::shown()[1].kind, ShownMessage::Kind::Question);
    EXPECT_TRUE(MessageBoxSeam::shown()[1].text.contains(QStringLiteral("időközben megváltoztak")));
    for (const ShownMessage& m : MessageBoxSeam::shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("szerkeszt"))) << m.text.toStdString();
    EXPECT_TRUE(dueMonth(a).isNull()) << "deleted";

    const int b = addAssignment(member, yearly, 12, 12000, QStringLiteral("202405"));
    w->table().refresh();
    ASSERT_TRUE(w->table().locate(QStringLiteral("ugyfel_fiztip"), b));
    otherCopy.exec(QStringLiteral("DELETE FROM ugyfel_fiztip WHERE ugyfel_fiztip = %1").arg(b));
    MessageBoxSeam::clear();
    MessageBoxSeam::queueAnswer(true);
    w->aTorol->trigger();
    EXPECT_EQ(test::shownErrors(), QStringList{QStringLiteral("Ezt a sort időközben egy másik felhasználó törölte.")});
}

TEST_P(AssignmentsTest, ColumnsFollowTheWidthAndThePlaceIsStored)
{
    auto w = openWindow();
    w->resize(800, 500);
    QApplication::processEvents();
    const int rest = w->grid->width() - 40;
    EXPECT_EQ(w->grid->columnWidth(0), std::lround(rest * 0.55));
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(w->grid->columnWidth(c), std::lround(rest * 0.15)) << c;
    EXPECT_EQ(w->grid->columnColor(0), app().SortColumnColor);

    w->aBezar->trigger();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    int left = 0, top = 0, width = 1, height = 1;
    LoadFormBounds(QStringLiteral("frm_Tagdijak"), left, top, width, height);
    EXPECT_EQ(QSize(width, height), QSize(800, 500));
}

INSTANTIATE_ON_BOTH_BACKENDS(AssignmentsTest);

} // namespace
