// SPDX-License-Identifier: GPL-3.0-or-later
// Dates typed into every kind of date box on a real X display, the keys going through the X
// server as a keyboard's do: a date typed the way it is shown gives that date, and Tab leaves the
// box for the next control; the same for every date box of every window of the program. Run by
// CTest through tests/support/on-display.
#include "zelvanor/everywindow.h"
#include "zelvanor/keyboard/xdisplay.h"
#include "zelvanor/mainwindowtest.h"

#include "base/appcontext.h"
#include "store/field.h"
#include "ui/binders.h"
#include "ui/datepicker.h"
#include "ui/editmask.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace zv;

namespace {

// The key goes through the X server via xdotool. The ASSERT fails the test if the process does not
// finish within 10 seconds or exits non-zero, but it returns only from this function.
void pressKey(const char* name)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(name)});
    ASSERT_TRUE(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0)
        << xdotool.readAllStandardError().toStdString();
}

// Types the keys: "\b" is Backspace.
void type(const QString& keys)
{
    // Plain characters gather into runs sent with xdotool type at a 30 ms delay. A Backspace first
    // flushes the run so the order is kept; for example "2021\b0.03.15" sends "2021", then
    // Backspace, then "0.03.15".
    QString run;
    const auto flush = [&run] {
        if (run.isEmpty())
            return;
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), run});
        ASSERT_TRUE(xdotool.waitForFinished(10000) && xdotool.exitCode() == 0)
            << xdotool.readAllStandardError().toStdString();
        run.clear();
    };
    for (const QChar c : keys) {
        if (c == u'\b') {
            flush();
            pressKey("BackSpace");
        } else {
            run += c;
        }
    }
    flush();
}

// Polls up to 600 times with a 5 ms wait that also processes events, about 3 seconds in all, then
// returns the final check.
bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 600 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

// A window with the date box and a text box after it.
struct DateWindow {
    // The layout reparents the box into the dialog, which then owns and deletes it.
    explicit DateWindow(DatePicker* box)
    {
        picker = box;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(picker);
        next = new QLineEdit(&window);
        column->addWidget(next);
        window.show();
    }
    QDialog window;
    DatePicker* picker;
    QLineEdit* next;
};

struct Kind {
    const char* what;
    std::function<DatePicker*()> make;
};

// Today is fixed during these tests so the boxes' behaviour does not depend on the day they run.
const QDate kToday(2026, 12, 13);

// Each kind builds a new box on every call, since each window takes ownership of the one it gets.
std::vector<Kind> kinds()
{
    return {
        {"date box of a dialog",
         [] {
             auto* p = new DatePicker;
             p->setDate(QDate(2001, 7, 22));
             return p;
         }},
        {"blank optional date box",
         [] {
             auto* p = new OptionalDatePicker;
             p->setValue(QDate());
             return p;
         }},
        {"optional date box holding a date",
         [] {
             auto* p = new OptionalDatePicker;
             p->setValue(QDate(1999, 2, 28));
             return p;
         }},
    };
}

class DatePickerKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys sent by xdotool reach only an X display, so other platforms skip.
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs an X display with a window manager (tests/support/on-display)";
        app().fixedToday = kToday;
    }
    void TearDown() override { app().fixedToday = QDate(); }

    // The window shown and active, the focus come into the box by Tab.
    static void focusBox(DateWindow& w)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        w.picker->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return w.picker->hasFocus(); }));
    }
};

struct TypedCase {
    const char* keys;
    QDate date;
};

// The cases cover dotted and undotted forms, single digits, and Backspace corrections. For
// example, in "2020.03.1\b25" the 1 is erased and 25 typed, giving the 25th; 2024.2.29 checks a
// leap day.
const TypedCase kTypedCases[] = {
    {"2020.03.15.", QDate(2020, 3, 15)},   {"2020.3.5", QDate(2020, 3, 5)},       {"20200315", QDate(2020, 3, 15)},
    {"2021\b0.03.15", QDate(2020, 3, 15)}, {"2020.03.1\b25", QDate(2020, 3, 25)}, {"2024.2.29.", QDate(2024, 2, 29)},
    {"2020.12.31", QDate(2020, 12, 31)},
};

TEST_F(DatePickerKeyboardTest, ADateTypedAsItIsShownGivesThatDateInEveryKindOfBox)
{
    for (const Kind& kind : kinds()) {
        for (const TypedCase& c : kTypedCases) {
            // A new window for every case, so each typing starts from the kind's starting value.
            DateWindow w(kind.make());
            focusBox(w);
            type(QString::fromLatin1(c.keys));
            EXPECT_TRUE(waitUntil([&] { return w.picker->date() == c.date; }))
                << kind.what << ", typed " << c.keys << ": " << w.picker->date().toString(Qt::ISODate).toStdString();
        }
    }
}

TEST_F(DatePickerKeyboardTest, AWholeDateTypedAfterAClickIntoTheDayIsThatDate)
{
    for (const Kind& kind : kinds()) {
        DateWindow w(kind.make());
        focusBox(w);
        // Selecting the day section stands in for a click into the day before the whole date is
        // typed.
        w.picker->setSelectedSection(QDateTimeEdit::DaySection);
        type(QStringLiteral("2020.03.15"));
        EXPECT_TRUE(waitUntil([&] { return w.picker->date() == QDate(2020, 3, 15); }))
            << kind.what << ": " << w.picker->date().toString(Qt::ISODate).toStdString();
    }
}

TEST_F(DatePickerKeyboardTest, TabLeavesTheBoxForTheNextControlAndShiftTabComesBack)
{
    for (const Kind& kind : kinds()) {
        DateWindow w(kind.make());
        focusBox(w);
        type(QStringLiteral("2020.03.15"));
        pressKey("Tab");
        EXPECT_TRUE(waitUntil([&] { return w.next->hasFocus(); })) << kind.what;
        // After Tab the letters must land in the text box, leaving the date unchanged.
        type(QStringLiteral("abc"));
        EXPECT_TRUE(waitUntil([&] { return w.next->text() == u"abc"; })) << kind.what;
        EXPECT_EQ(w.picker->date(), QDate(2020, 3, 15)) << kind.what << ": the text went into the text box only";
        pressKey("shift+Tab");
        EXPECT_TRUE(waitUntil([&] { return w.picker->hasFocus(); })) << kind.what;
    }
}

// A date box as a window holds it: a date picker, or the masked text box of a member's date field
// (its date is the one its field takes).
struct DateBox {
    QWidget* widget = nullptr;
    std::function<void(const QDate&)> set;
    std::function<QDate()> date;
};

// Collects the visible date boxes that belong to this window itself, not to windows nested in it.
// Every date edit must be a DatePicker, and every line edit using the date mask must be a
// MaskedDateBox bound to a field, whose date is read and written through that field.
QList<DateBox> dateBoxesOf(QWidget& window, const QString& dateMask)
{
    QList<DateBox> boxes;
    for (QDateEdit* edit : window.findChildren<QDateEdit*>()) {
        if (edit->window() != &window || !edit->isVisible())
            continue;
        auto* picker = dynamic_cast<DatePicker*>(edit);
        EXPECT_TRUE(picker) << edit->objectName().toStdString() << " is a date box of its own kind";
        // A box that fails the type check is reported but left out of the walk.
        if (picker)
            boxes << DateBox{picker, [picker](const QDate& d) { picker->setDate(d); },
                             [picker] { return picker->date(); }};
    }
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->window() != &window || !edit->isVisible() || edit->inputMask() != dateMask)
            continue;
        EXPECT_TRUE(dynamic_cast<MaskedDateBox*>(edit)) << edit->objectName().toStdString();
        auto* binder = edit->findChild<FieldBinder*>();
        EXPECT_TRUE(binder && binder->field()) << edit->objectName().toStdString() << " holds no field";
        if (binder && binder->field())
            boxes << DateBox{edit, [binder](const QDate& d) { binder->field()->setValue(d); },
                             [binder] { return binder->field()->asDate(); }};
    }
    return boxes;
}

class EveryDateBoxTest : public test::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The main window fixture may already have skipped; otherwise the X display is required as
        // above.
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs an X display with a window manager (tests/support/on-display)";
    }
};

// Every date box the user meets (the date and period questions of payments and reports, the
// member's dates, the note's date) takes each typed form, and Tab leaves it with the date kept.
TEST_F(EveryDateBoxTest, EveryDateBoxOfEveryWindowTakesADateTypedAsItIsShown)
{
    // The mask a masked date box carries is the translated edit mask of the Dat_kilep field.
    const QString dateMask = TranslateEditMask(main->Tbl().fieldByName(QStringLiteral("Dat_kilep")).editMask());
    QStringList seen;
    test::ForEveryWindow(db, *main, member, [&](QWidget& window) {
        for (const DateBox& box : dateBoxesOf(window, dateMask)) {
            const std::string name = (window.objectName() + u' ' + box.widget->objectName()).toStdString();
            seen << box.widget->objectName();
            for (const TypedCase& c : kTypedCases) {
                // The box is reset to a date unlike every case before each typing, so a date left
                // from the previous case cannot pass.
                box.set(QDate(2001, 7, 22));
                // Focus is cleared and given back with the Tab reason, and the window must be
                // active on the display so the X keys reach this box.
                box.widget->clearFocus();
                box.widget->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(waitUntil([&] { return box.widget->hasFocus() && test::activeOnTheDisplay(window); }))
                    << name;
                type(QString::fromLatin1(c.keys));
                EXPECT_TRUE(waitUntil([&] { return box.date() == c.date; }))
                    << name << ", typed " << c.keys << ": " << box.date().toString(Qt::ISODate).toStdString();
                pressKey("Tab");
                // Tab must move focus to another widget of the same window that is not inside the
                // box.
                EXPECT_TRUE(waitUntil([&] {
                    QWidget* focus = QApplication::focusWidget();
                    return focus && focus != box.widget && !box.widget->isAncestorOf(focus)
                           && focus->window() == &window;
                })) << name
                    << ": Tab did not leave the box";
                EXPECT_EQ(box.date(), c.date) << name << ", typed " << c.keys << ", after Tab";
            }
        }
    });
    // Sorted names of every box met across all windows; eAlso appears twice because two windows
    // each hold one.
    seen.sort();
    EXPECT_EQ(seen.join(u' '),
              QStringLiteral("Dat_kilep dtpDat_belep dtpDat_szul dtpDat_tag dtpDatum eAlso eAlso eFelso"));
}

} // namespace
