// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/messageboxes.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Snapshot of an open box, taken before `act` runs, because the box is gone once it is closed.
// `icon` starts at NoIcon, so a box that never came leaves it unchanged.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Notes what the next message box shows and runs `act` (which must close it). The modal helper
// hands the box over once it is active, and fails the test when no box comes or it stays open.
void onNextBox(SeenBox& seen, const std::function<void(QMessageBox*)>& act)
{
    // `seen` is captured by reference, so the caller's SeenBox must outlive the box. `act` is
    // captured by value because the lambda runs later, when the box is active.
    test::onNextModal<QMessageBox>([&seen, act](QMessageBox& box) {
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        for (QAbstractButton* b : box.buttons())
            seen.buttons << b->text();
        // Sorting makes the check independent of the order buttons() returns. For example {"Nem",
        // "Igen"} becomes {"Igen", "Nem"}, the list the question test expects.
        seen.buttons.sort();
        // `act` runs last, so every field is recorded before it closes the box.
        act(&box);
    });
}

// Presses the first button whose caption equals `text` exactly. With no match it adds a non-fatal
// failure and leaves the box open.
void click(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

} // namespace

TEST(MessageBoxSeam, RecordsBoxesAndAnswersFromTheScript)
{
    // While installed, AskYesNo, ShowError and ShowInfo record a ShownMessage and answer from the
    // queue, so no box opens and nothing blocks.
    MessageBoxSeam::install();
    // Answers are used in queue order: the first question gets true, the second false.
    MessageBoxSeam::queueAnswer(true);
    MessageBoxSeam::queueAnswer(false);
    EXPECT_TRUE(AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("Második?"), QStringLiteral("Kérdés")));
    // Both queued answers are used up, so this third question falls back to false.
    EXPECT_FALSE(AskYesNo(QStringLiteral("Elfogyott a válasz"), QStringLiteral("Kérdés")));
    ShowError(QStringLiteral("Nem létező adatbázis mappa"));
    ShowInfo(QStringLiteral("Kész."));

    const QList<ShownMessage>& shown = MessageBoxSeam::shown();
    // One entry per call, in call order: the three questions at 0 to 2, the error at 3 and the
    // info at 4.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0].kind, ShownMessage::Kind::Question);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Megerősítés"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Valóban töröljem a sort?"));
    EXPECT_EQ(shown[3].kind, ShownMessage::Kind::Error);
    // ShowError and ShowInfo are given no caption here, so "Hiba" and "Üzenet" are their own fixed
    // captions.
    EXPECT_EQ(shown[3].caption, QStringLiteral("Hiba"));
    EXPECT_EQ(shown[4].kind, ShownMessage::Kind::Info);
    EXPECT_EQ(shown[4].caption, QStringLiteral("Üzenet"));
    // clear only empties the record; the seam stays installed until uninstall, which the last
    // check confirms.
    MessageBoxSeam::clear();
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
    MessageBoxSeam::uninstall();
    EXPECT_FALSE(MessageBoxSeam::installed());
}

// Opens real boxes and checks which window is active after each one closes. SetUp asserts the seam
// is off, because with it installed no box would open.
class RealMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(MessageBoxSeam::installed());
        previous.setWindowTitle(QStringLiteral("előző"));
        owner.setWindowTitle(QStringLiteral("tulajdonos"));
        owner.show();
        // `previous` is shown and activated last, so it is the active window before every box
        // opens; `owner` is only the boxes' parent.
        previous.show();
        previous.activateWindow();
        // Waits until the window system has really activated `previous`. Otherwise the later
        // active-window checks would start from an unknown state.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&previous));
    }
    // what the box does while it is open: it leaves its owner active when it closes
    std::function<void(QMessageBox*)> thenClick(const QString& button)
    {
        return [this, button](QMessageBox* box) {
            // Making `owner` active just before the click means a later return to `previous` is
            // not simply the window that was active when the box closed.
            owner.activateWindow();
            click(box, button);
        };
    }

    // discardModalActions returns how many registered actions never ran. A non-zero count means a
    // box the test expected never appeared.
    void TearDown() override { EXPECT_EQ(test::discardModalActions(), 0) << "a box never opened"; }

    QWidget previous, owner;
};

TEST_F(RealMessageBoxTest, QuestionShowsCaptionAndHungarianButtons)
{
    // Runs once per button: clicking "Igen" must make AskYesNo return true, and "Nem" false.
    for (const bool yes : {true, false}) {
        SeenBox seen;
        onNextBox(seen, thenClick(yes ? QStringLiteral("Igen") : QStringLiteral("Nem")));
        EXPECT_EQ(AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), &owner), yes);
        EXPECT_EQ(seen.title, QStringLiteral("Megerősítés"));
        EXPECT_EQ(seen.text, QStringLiteral("Valóban töröljem a sort?"));
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("Igen"), QStringLiteral("Nem")}));
        // Although `owner` was active when the box closed, activation goes back to `previous`.
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &previous; }));
    }
}

TEST_F(RealMessageBoxTest, ErrorAndInfoBoxes)
{
    SeenBox seen;
    onNextBox(seen, thenClick(QStringLiteral("OK")));
    ShowError(QStringLiteral("Adatbázis megnyitása sikertelen"), &owner);
    EXPECT_EQ(seen.title, QStringLiteral("Hiba"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &previous; }));

    // Resetting `seen` keeps the error box's values from passing the info box's checks.
    seen = SeenBox();
    onNextBox(seen, thenClick(QStringLiteral("OK")));
    ShowInfo(QStringLiteral("Kész."), &owner);
    EXPECT_EQ(seen.title, QStringLiteral("Üzenet"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    // the information box does not give the focus back
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &owner; }));
}
