// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog base, the modal opener and the small input dialogs, driven offscreen.
#include "base/appcontext.h"
#include "ui/dialog.h"
#include "ui/editmask.h"
#include "base/formplacement.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "base/screenutil.h"
#include "support/appfixture.h"
#include "support/modal.h"
#include "support/testutil.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Fixture for the dialog tests. It installs MessageBoxSeam after the base set-up and removes it
// before the base tear-down, so the seam lives inside the application fixture's lifetime.
class DialogTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
    }
    void TearDown() override
    {
        // Handlers queued with test::onNextModal that were never used are counted and dropped
        // here. A nonzero count fails the test, so every queued handler must be answered by a
        // window the test really opens.
        EXPECT_EQ(test::discardModalActions(), 0) << "a modal window that was expected never opened";
        MessageBoxSeam::uninstall();
        AppFixture::TearDown();
    }
};

// Returns the first push button among the widget's descendants whose text equals the given text
// exactly. When none matches it records a non-fatal test failure and returns null.
QPushButton* button(QWidget& w, const QString& text)
{
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Types text key by key; unlike QTest::keyClicks it takes accented letters.
void typeText(QWidget* w, const QString& text)
{
    // Qt's letter key codes equal the upper-case code points, so the key comes from the
    // upper-cased character while the event text keeps the character as given. For "é" the key is
    // the code of "É" and the text is "é".
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Makes the window the active one, so focus changes really happen.
void activate(QWidget& w)
{
    QApplication::setActiveWindow(&w);
    // ASSERT_TRUE in a void helper only returns from this helper, so a failed activation is
    // reported but the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The colour the control is painted with, sampled inside its right end (away from any text).
QColor paintedBase(QWidget& w)
{
    // For a 200 by 24 control the sample pixel is (150, 12). It reads the grabbed rendering rather
    // than the palette, so it shows what was really painted.
    const QImage image = w.grab().toImage();
    return image.pixelColor(image.width() * 3 / 4, image.height() / 2);
}

} // namespace

// Each row pairs a classic mask with the Qt input mask TranslateEditMask must return; the empty
// mask stays empty.
TEST(EditMaskTest, TranslatesClassicMasks)
{
    const struct {
        const char* classic;
        const char* qt;
    } cases[] = {
        {"", ""},
        {"!9999/99/00;1;_", "0000.00.99;_"}, // optional/required digits swap, "/" is the date separator
        {"00:00;0; ", "99:99; "},            // blank character taken from the third field
        {">LL<>ll", ">AA!aa;_"},             // letters; "<>" ends case conversion
        {"AaCc#", "NnXx#;_"},
        {"\\A-N0", "\\A-\\N9;_"}, // literals that mean something to Qt are escaped
    };
    // The classic mask is streamed into the failure message so a failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(TranslateEditMask(QString::fromUtf8(c.classic)), QString::fromUtf8(c.qt)) << c.classic;
}

TEST(EditMaskTest, DateMaskTakesDigitsAndKeepsSeparators)
{
    QLineEdit edit;
    ApplyEditMask(edit, QStringLiteral("!9999/99/00;1;_"));
    edit.setText(QStringLiteral("20240315"));
    EXPECT_EQ(edit.text(), QStringLiteral("2024.03.15"));
    // Traced through the mask "0000.00.99": the "x" is refused by a digit position and skipped, so
    // 2, 0 and 4 fill three of the year positions. The expected text keeps both separators but
    // none of the unfilled positions, giving "204..".
    edit.setText(QStringLiteral("20x4"));
    EXPECT_EQ(edit.text(), QStringLiteral("204.."));
}

TEST_F(DialogTest, FocusedEditIsSkyBlueUntilFocusLeaves)
{
    Dialog dialog(QStringLiteral("frm_Proba"), Dialog::Place::None);
    auto* layout = new QVBoxLayout(&dialog);
    auto* line = new QLineEdit(&dialog);
    auto* date = new QDateEdit(&dialog);
    auto* memo = new QPlainTextEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(date), static_cast<QWidget*>(memo),
                       static_cast<QWidget*>(ok)})
        layout->addWidget(w);
    dialog.show();
    activate(dialog);
    // The dialog's unfocused Base colour is the baseline every control must return to. The
    // assertion makes sure it differs from kFocusColor, since otherwise the checks below could not
    // tell focus apart.
    const QColor window = dialog.palette().color(QPalette::Base);
    ASSERT_NE(window, kFocusColor);

    line->setFocus();
    // The single-line edit is checked through its painted pixels, while the date edit and the memo
    // are checked through their palette's Base colour.
    EXPECT_EQ(paintedBase(*line), kFocusColor);
    date->setFocus(); // the focus goes to the date edit's inner line edit
    EXPECT_EQ(paintedBase(*line), window);
    EXPECT_EQ(date->palette().color(QPalette::Base), kFocusColor);
    memo->setFocus();
    EXPECT_EQ(date->palette().color(QPalette::Base), window);
    EXPECT_EQ(memo->palette().color(QPalette::Base), kFocusColor);
    // Moving focus to a button must also restore the memo, so the colour is given back whatever
    // kind of widget takes focus next.
    ok->setFocus();
    EXPECT_EQ(memo->palette().color(QPalette::Base), window);
}

TEST_F(DialogTest, EnterAsTabMovesFocusButMakesNewLineInMultiLineBox)
{
    Dialog dialog(QStringLiteral("frm_Proba"), Dialog::Place::None);
    // With Enter-as-Tab on, Return in a single-line edit moves focus on. OK is made the default
    // button so that a Return reaching it would close the dialog and fail the visibility check.
    dialog.setEnterAsTab(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new QLineEdit(&dialog);
    auto* memo = new QPlainTextEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(first);
    layout->addWidget(memo);
    layout->addWidget(ok);
    dialog.show();
    activate(dialog);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter must not press the default button";
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // In the multi-line memo Return is expected to insert a line break and keep focus, so typing
    // "a", Return, "b" yields "a\nb".
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

TEST_F(DialogTest, EnterInPeriodDialogMovesFocusAndDoesNotAccept)
{
    QDate from(2024, 1, 1), to(2024, 12, 31);
    // The handler is queued before AskPeriod, whose modal window blocks the call. The lambda runs
    // inside that window and must close it for AskPeriod to return.
    test::onNextModal<Tfrm_Idoszak>([](Tfrm_Idoszak& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Időszak megadása"));
        f.fromDate->setFocus();
        // Return is sent to whichever widget holds focus, which is the date edit's inner editor
        // rather than f.fromDate itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.toDate->hasFocus());
        // The changed end date is dropped by Mégsem, so the dialog writes back only on OK.
        f.toDate->setDate(QDate(2025, 6, 30));
        button(f, QStringLiteral("Mégsem"))->click();
    });
    EXPECT_FALSE(AskPeriod(from, to));
    EXPECT_EQ(from, QDate(2024, 1, 1)) << "Mégsem leaves the values untouched";
    EXPECT_EQ(to, QDate(2024, 12, 31));
}

TEST_F(DialogTest, PeriodOkWritesBothDatesWithoutOrderCheck)
{
    QDate from(2024, 1, 1), to(2024, 12, 31);
    test::onNextModal<Tfrm_Idoszak>([](Tfrm_Idoszak& f) {
        EXPECT_EQ(f.fromDate->date(), QDate(2024, 1, 1));
        EXPECT_EQ(f.toDate->date(), QDate(2024, 12, 31));
        EXPECT_EQ(f.fromDate->displayFormat(), QStringLiteral("yyyy.MM.dd."));
        EXPECT_FALSE(f.fromDate->calendarPopup());
        // The start is set after the end (1 March against 1 February), and OK still writes both as
        // given, with no swap or refusal.
        f.fromDate->setDate(QDate(2025, 3, 1));
        f.toDate->setDate(QDate(2025, 2, 1));
        button(f, QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(AskPeriod(from, to));
    EXPECT_EQ(from, QDate(2025, 3, 1));
    EXPECT_EQ(to, QDate(2025, 2, 1));
}

TEST_F(DialogTest, EnterInDateDialogAccepts)
{
    QDate date(2024, 3, 15);
    test::onNextModal<Tfrm_Datumbe>([](Tfrm_Datumbe& f) {
        EXPECT_EQ(f.datePicker->date(), QDate(2024, 3, 15));
        f.datePicker->setDate(QDate(2024, 4, 20));
        // Unlike in the period dialog, Return in the date picker accepts the dialog, so AskDate
        // returns true with the new date.
        QTest::keyClick(f.datePicker, Qt::Key_Return);
    });
    EXPECT_TRUE(AskDate(date, QString()));
    EXPECT_EQ(date, QDate(2024, 4, 20));
}

TEST_F(DialogTest, DateDialogCaption)
{
    const struct {
        QString given, shown;
    } cases[] = {
        {QString(), QStringLiteral("Dátum megadása")},
        {QStringLiteral("Befizetés dátuma"), QStringLiteral("Befizetés dátuma")},
    };
    // Each row gets a fresh date and handler. An empty caption yields the default title, while a
    // given caption is shown unchanged.
    for (const auto& c : cases) {
        QDate date(2024, 3, 15);
        QString shown;
        test::onNextModal<Tfrm_Datumbe>([&](Tfrm_Datumbe& f) {
            shown = f.windowTitle();
            // The picker is changed before reject so the final check shows that a rejected dialog
            // leaves the caller's date as it was.
            f.datePicker->setDate(QDate(2000, 1, 1));
            f.reject(); // Esc, the close button and "Mégsem" all end here
        });
        EXPECT_FALSE(AskDate(date, c.given));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(date, QDate(2024, 3, 15));
    }
}

TEST_F(DialogTest, AskTextFoldsToPlainCapitalsAsTyped)
{
    // The preset value is lower case so the handler can see it folded when the window opens.
    QString value = QStringLiteral("ab");
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tagdíjak generálása"));
        EXPECT_EQ(f.promptLabel->text(), QStringLiteral("Időszak (ééééhh)"));
        EXPECT_EQ(f.textBox->text(), QStringLiteral("AB")) << "the preset text is folded too";
        f.textBox->setCursorPosition(1);
        // Traced: with the caret at 1 in "AB", typing "é" inserts the folded "E" there, giving
        // "AEB". The caret then ends at 3, the end of the text.
        typeText(f.textBox, QStringLiteral("é"));
        EXPECT_EQ(f.textBox->text(), QStringLiteral("AEB"));
        EXPECT_EQ(f.textBox->cursorPosition(), 3) << "the caret goes to the end";
        f.textBox->clear();
        typeText(f.textBox, QStringLiteral("árpád"));
        QTest::keyClick(f.textBox, Qt::Key_Return); // Enter confirms
    });
    // With QChar() and false passed, the text is folded to unaccented capitals. The call with
    // default arguments in the next test keeps the text as typed.
    EXPECT_TRUE(
        AskText(QStringLiteral("Tagdíjak generálása"), QStringLiteral("Időszak (ééééhh)"), value, QChar(), false));
    EXPECT_EQ(value, QStringLiteral("ARPAD"));
}

TEST_F(DialogTest, AskTextNormalCaseKeepsTextAndCancelLeavesValue)
{
    QString value = QStringLiteral("B-12");
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        EXPECT_EQ(f.textBox->echoMode(), QLineEdit::Normal);
        f.textBox->clear();
        typeText(f.textBox, QStringLiteral("árpád"));
        EXPECT_EQ(f.textBox->text(), QStringLiteral("árpád"));
        button(f, QStringLiteral("OK"))->click();
    });
    EXPECT_TRUE(AskText(QStringLiteral("Nyugta"), QStringLiteral("Nyugta száma"), value));
    EXPECT_EQ(value, QStringLiteral("árpád"));

    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        // keyClicks appends "xyz" to the current value before Mégsem, so the unchanged value
        // afterwards shows that cancelling discards edits.
        QTest::keyClicks(f.textBox, QStringLiteral("xyz"));
        button(f, QStringLiteral("Mégsem"))->click();
    });
    EXPECT_FALSE(AskText(QStringLiteral("Nyugta"), QStringLiteral("Nyugta száma"), value));
    EXPECT_EQ(value, QStringLiteral("árpád"));
}

// The prompt may show an address or a folder: an "&" is no mnemonic and "<" no markup.
TEST_F(DialogTest, AskTextShowsThePromptExactly)
{
    const QString prompt = QStringLiteral("Jelszó (postgresql://klub@/zelvanor?host=/tmp/a&b&port=5432 <b>R&D</b>):");
    QString value;
    test::onNextModal<Tfrm_InpStr>([&](Tfrm_InpStr& f) {
        EXPECT_EQ(test::shownText(*f.promptLabel), prompt);
        f.reject();
    });
    EXPECT_FALSE(AskText(QStringLiteral("Adatbázis-kiszolgáló"), prompt, value, u'*'));
}

TEST_F(DialogTest, AskTextPasswordHidesTextAndStillShowsFocus)
{
    QString value;
    test::onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        // Passing u'*' as the fourth argument gives a Password echo mode. The field must still be
        // painted in kFocusColor when it has focus.
        EXPECT_EQ(f.textBox->echoMode(), QLineEdit::Password);
        activate(f);
        f.textBox->setFocus();
        EXPECT_EQ(paintedBase(*f.textBox), kFocusColor);
        QTest::keyClicks(f.textBox, QStringLiteral("titok"));
        // accept() is called directly, so the typed text reaches value without going through a
        // button.
        f.accept();
    });
    EXPECT_TRUE(AskText(QStringLiteral("Belépés"), QStringLiteral("Jelszó"), value, u'*'));
    EXPECT_EQ(value, QStringLiteral("titok"));
}

TEST_F(DialogTest, FixedDialogStoresPlaceOnCloseAndRestoresItOnShow)
{
    QDate date(2024, 3, 15);
    test::onNextModal<Tfrm_Datumbe>([](Tfrm_Datumbe& f) {
        // With no place stored yet for frm_Datumbe, the window is expected at (10, 10).
        EXPECT_EQ(f.pos(), QPoint(10, 10)) << "no stored place yet";
        EXPECT_EQ(f.font().pointSize(), 12);
        f.move(123, 77);
        f.reject();
    });
    // This is set before AskDate but read inside the handler, because the handler only runs once
    // AskDate shows the window. The font is expected at 12 points.
    app().Beall.Betumeret = 12;
    AskDate(date, QString());

    int left = 0, top = 0;
    // Reject still stores the place: the position set inside the handler is read back under the
    // key "frm_Datumbe".
    LoadFormPos(QStringLiteral("frm_Datumbe"), left, top);
    EXPECT_EQ(QPoint(left, top), QPoint(123, 77));

    QPoint shownAt;
    test::onNextModal<Tfrm_Datumbe>([&](Tfrm_Datumbe& f) {
        shownAt = f.pos();
        f.accept();
    });
    AskDate(date, QString());
    // The second opening restores the stored (123, 77) before the handler sees the window.
    EXPECT_EQ(shownAt, QPoint(123, 77));
}

TEST_F(DialogTest, ResizableWindowStoresBounds)
{
    {
        // The inner scope destroys the window after close, so LoadFormBounds reads what was stored
        // on closing.
        Dialog window(QStringLiteral("frm_Proba"), Dialog::Place::Bounds);
        window.resize(400, 300);
        window.show();
        window.move(50, 60);
        window.resize(500, 350);
        window.close();
    }
    // Width and height start at 1, so a stored 500 by 350 can be told apart from the starting
    // values left in place.
    int left = 0, top = 0, width = 1, height = 1;
    LoadFormBounds(QStringLiteral("frm_Proba"), left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(50, 60, 500, 350));

    Dialog again(QStringLiteral("frm_Proba"), Dialog::Place::Bounds);
    // The 400 by 300 size set before show is overridden, because showing restores the stored
    // rectangle (50, 60, 500, 350).
    again.resize(400, 300);
    again.show();
    EXPECT_EQ(QRect(again.pos(), again.size()), QRect(50, 60, 500, 350));
    again.reject();
}

TEST_F(DialogTest, InputMaskedLayoutInDialogUnitsAndResult)
{
    QString value = QStringLiteral("2024.03.15");
    test::onNextModal<Dialog>([](Dialog& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Dátum"));
        const QSize unit = AverageCharSize(box.font());
        // Converts dialog units to pixels with rounding: n times the average character size, plus
        // half of per, divided by per. With a character width of 7, 180 units give (1260 + 2) / 4
        // = 315 pixels; with a height of 16, 14 units give (224 + 4) / 8 = 28.
        const auto dlu = [](int n, int unit, int per) { return (n * unit + per / 2) / per; };
        auto* edit = box.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        auto* ok = button(box, QStringLiteral("OK"));
        auto* cancel = button(box, QStringLiteral("Mégsem"));
        EXPECT_EQ(box.width(), dlu(180, unit.width(), 4));
        EXPECT_EQ(edit->x(), dlu(8, unit.width(), 4));
        EXPECT_EQ(edit->width(), dlu(164, unit.width(), 4));
        // OK sits 16 pixels below the edit's bottom edge, and its width and height come from
        // dialog units as above.
        EXPECT_EQ(ok->geometry(), QRect(dlu(38, unit.width(), 4), edit->geometry().bottom() + 16,
                                        dlu(50, unit.width(), 4), dlu(14, unit.height(), 8)));
        EXPECT_EQ(cancel->x(), dlu(92, unit.width(), 4));
        // The dialog ends 13 pixels under Cancel. bottom() is the last pixel row, so 1 is added to
        // reach the height.
        EXPECT_EQ(box.height(), cancel->geometry().bottom() + 1 + 13);
        EXPECT_TRUE(ok->isDefault());

        EXPECT_EQ(edit->inputMask(), QStringLiteral("0000.00.99;_"));
        EXPECT_EQ(edit->text(), QStringLiteral("2024.03.15"));
        // The whole text is selected when the box opens, so typing replaces the preset value.
        EXPECT_EQ(edit->selectedText(), edit->displayText());
        // "20250101" fills the mask's digit positions, and the value comes back as "2025.01.01"
        // with its separators.
        edit->setText(QStringLiteral("20250101"));
        ok->click();
    });
    EXPECT_TRUE(InputMasked(QStringLiteral("Dátum"), QStringLiteral("Kilépés dátuma"),
                            QStringLiteral("!9999/99/00;1;_"), value));
    EXPECT_EQ(value, QStringLiteral("2025.01.01"));

    test::onNextModal<Dialog>([](Dialog& box) {
        auto* edit = box.findChild<QLineEdit*>();
        // An empty classic mask leaves the edit without an input mask, so free text is accepted.
        EXPECT_TRUE(edit->inputMask().isEmpty());
        typeText(edit, QStringLiteral("új jelszó"));
        // Escape rejects the box, so InputMasked returns false and value keeps the date from the
        // first call.
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_FALSE(
        InputMasked(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), QString(), value));
    EXPECT_EQ(value, QStringLiteral("2025.01.01"));
}

TEST_F(DialogTest, ModalHelperAnswersWindowOpenedFromInsideAnother)
{
    QString text;
    QDate inner(2024, 3, 15);
    bool innerAccepted = false;
    // Handlers are used in the order their windows open. The outer text window's handler itself
    // calls AskDate, and that window is answered by the second handler queued in the next
    // statement.
    test::onNextModal<Tfrm_InpStr>([&](Tfrm_InpStr& f) {
        innerAccepted = AskDate(inner, QStringLiteral("Belső"));
        // ISO formatting turns 5 May 2025 into "2025-05-05", which the outer window passes back
        // through text.
        f.textBox->setText(inner.toString(Qt::ISODate));
        f.accept();
    });
    test::onNextModal<Tfrm_Datumbe>([](Tfrm_Datumbe& f) {
        f.datePicker->setDate(QDate(2025, 5, 5));
        f.accept();
    });
    EXPECT_TRUE(AskText(QStringLiteral("Külső"), QString(), text));
    EXPECT_TRUE(innerAccepted);
    EXPECT_EQ(text, QStringLiteral("2025-05-05"));
}
