// Dates typed into every kind of date box on a real X display, the keys going through the X
// server as a keyboard's do: a date typed the way it is shown gives that date, and Tab leaves the
// box for the next control. Run by CTest through tests/support/on-display.
#include "base/appcontext.h"
#include "ui/datepicker.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace zv;

namespace {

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

bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 600 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

// A window with the date box and a text box after it.
struct DateWindow {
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

const QDate kToday(2026, 12, 13);

std::vector<Kind> kinds()
{
    return {
        {"date box of a dialog", [] {
             auto* p = new DatePicker;
             p->setDate(QDate(2001, 7, 22));
             return p;
         }},
        {"blank optional date box", [] {
             auto* p = new OptionalDatePicker;
             p->setValue(QDate());
             return p;
         }},
        {"optional date box holding a date", [] {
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

TEST_F(DatePickerKeyboardTest, ADateTypedAsItIsShownGivesThatDateInEveryKindOfBox)
{
    struct Case {
        const char* keys;
        QDate date;
    };
    const Case cases[] = {
        {"2020.03.15.", QDate(2020, 3, 15)},  {"2020.3.5", QDate(2020, 3, 5)},
        {"20200315", QDate(2020, 3, 15)},     {"2021\b0.03.15", QDate(2020, 3, 15)},
        {"2020.03.1\b25", QDate(2020, 3, 25)}, {"2024.2.29.", QDate(2024, 2, 29)},
        {"2020.12.31", QDate(2020, 12, 31)},
    };
    for (const Kind& kind : kinds()) {
        for (const Case& c : cases) {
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
        type(QStringLiteral("abc"));
        EXPECT_TRUE(waitUntil([&] { return w.next->text() == u"abc"; })) << kind.what;
        EXPECT_EQ(w.picker->date(), QDate(2020, 3, 15)) << kind.what << ": the text went into the text box only";
        pressKey("shift+Tab");
        EXPECT_TRUE(waitUntil([&] { return w.picker->hasFocus(); })) << kind.what;
    }
}

} // namespace
