// SPDX-License-Identifier: GPL-3.0-or-later
// Window shortcuts typed on a real X display (the keys go through the X server as a keyboard's
// do, so the platform's own key bindings of the focused widget take part): every action key of
// the main window and of each list window, with the focus in each widget of the window that can
// take it, reaches its action and no other. Run by CTest through tests/support/on-display.
#include "zelvanor/everywindow.h"
#include "zelvanor/keyboard/xdisplay.h"
#include "zelvanor/mainwindowtest.h"

#include "bank/memberaccount.h"
#include "bank/statementreview.h"
#include "exchangeui/delimitedexport.h"
#include "report/printkind.h"
#include "ui/datagrid.h"
#include "ui/inputdialogs.h"
#include "ui/listwindow.h"
#include "zelvanor/commands.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QShortcutEvent>

#include <functional>
#include <stdexcept>

namespace zv::test {

namespace {

// generous: on a loaded machine the X server and the event loop can lag seconds behind
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The X name of a key combination as xdotool takes it ("ctrl+shift+m", "F2", "Delete").
QString xKeyName(QKeyCombination key)
{
    QString name;
    const Qt::KeyboardModifiers m = key.keyboardModifiers();
    if (m & Qt::ControlModifier)
        name += QLatin1String("ctrl+");
    if (m & Qt::AltModifier)
        name += QLatin1String("alt+");
    if (m & Qt::ShiftModifier)
        name += QLatin1String("shift+");
    const Qt::Key k = key.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return name + QChar(u'a' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return name + QChar(u'0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F35)
        return name + QStringLiteral("F%1").arg(k - Qt::Key_F1 + 1);
    switch (k) {
    case Qt::Key_Delete:
        return name + QLatin1String("Delete");
    case Qt::Key_Insert:
        return name + QLatin1String("Insert");
    case Qt::Key_Escape:
        return name + QLatin1String("Escape");
    case Qt::Key_Return:
        return name + QLatin1String("Return");
    case Qt::Key_Enter:
        return name + QLatin1String("KP_Enter");
    case Qt::Key_Down:
        return name + QLatin1String("Down");
    default:
        throw std::runtime_error("no X name for the key " + QKeySequence(key).toString().toStdString());
    }
}

// Presses and releases the keys through the X server's test extension, as a keyboard would.
void typeKey(QKeyCombination key)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), xKeyName(key)});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        throw std::runtime_error("xdotool failed: " + xdotool.readAllStandardError().toStdString());
}

std::string describe(const QWidget& w)
{
    return (QString::fromLatin1(w.metaObject()->className()) + u' ' + w.objectName()).toStdString();
}

// The widgets of the window that take the focus, as the user meets them.
QList<QWidget*> focusableWidgets(QWidget& window)
{
    QList<QWidget*> widgets;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->window() == &window && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus
            && !w->focusProxy())
            widgets << w;
    return widgets;
}

// Counts each action's shortcuts instead of running its command (no window opens, no row
// changes); the action is left as it was when the recorder goes.
class ShortcutRecorder : public QObject {
public:
    explicit ShortcutRecorder(const QList<QAction*>& actions) : m_actions(actions)
    {
        for (QAction* a : m_actions)
            a->installEventFilter(this);
    }
    ~ShortcutRecorder() override
    {
        for (QAction* a : m_actions)
            a->removeEventFilter(this);
    }
    QHash<QAction*, int> runs;
    int ambiguous = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        if (static_cast<QShortcutEvent*>(event)->isAmbiguous())
            ++ambiguous;
        ++runs[static_cast<QAction*>(watched)];
        return true;
    }

private:
    QList<QAction*> m_actions;
};

void expectEveryShortcutFromEveryFocus(QWidget& window)
{
    QList<QAction*> keyed;
    // the data gives every window rows, so only the actions that are off by design are off:
    // "Elfogad" serves the pick mode alone, the notes' "Nyom.kép" is always off
    const QStringList offByDesign{QStringLiteral("aElfogad"), QStringLiteral("aNyomKep")};
    for (QAction* a : window.actions()) {
        if (a->shortcuts().isEmpty())
            continue;
        if (a->isEnabled())
            keyed << a;
        else
            EXPECT_TRUE(offByDesign.contains(a->objectName()))
                << describe(window) << ": " << a->objectName().toStdString() << " is disabled, its key untried";
    }
    ASSERT_FALSE(keyed.isEmpty()) << describe(window);
    const QList<QWidget*> targets = focusableWidgets(window);
    ASSERT_FALSE(targets.isEmpty()) << describe(window);
    ShortcutRecorder recorder(keyed);
    for (QWidget* target : targets) {
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == target; })) << describe(*target);
        for (QAction* a : keyed) {
            for (const QKeySequence& key : a->shortcuts()) {
                recorder.runs.clear();
                typeKey(key[0]);
                EXPECT_TRUE(waitUntil([&] { return recorder.runs.value(a) > 0; }))
                    << describe(window) << ": " << key.toString().toStdString() << " (" << a->objectName().toStdString()
                    << ") with the focus in " << describe(*target);
                // the key ran its action once and left the focus where it was
                QTest::qWait(5);
                int total = 0;
                for (const int n : std::as_const(recorder.runs))
                    total += n;
                EXPECT_EQ(total, recorder.runs.value(a)) << key.toString().toStdString() << " ran another action too";
                EXPECT_EQ(QApplication::focusWidget(), target) << key.toString().toStdString();
            }
        }
    }
    EXPECT_EQ(recorder.ambiguous, 0) << describe(window) << ": a key of two actions";
}

class KeyboardTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "keyboard tests need an X display: run them through tests/support/on-display";
        InstallCommands(*main);
    }
};

TEST_F(KeyboardTest, EveryShortcutOfTheMainAndListWindowsWorksFromEveryFocus)
{
    // rows everywhere, so the actions that need one are enabled
    const int kind = addFeeKind(QStringLiteral("Tagdíj"), 1, 1000);
    addAssignment(member, kind, 1, 1000, QStringLiteral("202405"));
    addItem(member, kind, QStringLiteral("202405"), 1000, QStringLiteral("N"));
    sql(QStringLiteral(
            "INSERT INTO ugyf_megj (ugyfel, datum, rovid, megjegyzes) VALUES (%1, '2024-05-01', 'Tárgy', 'Szöveg');"
            "INSERT INTO megj (ugyfel, doknev, doknev_rovid) VALUES (%1, '/tmp/a.pdf', 'a.pdf')")
            .arg(member));
    main->Tbl().refresh();

    QStringList checked;
    ForEveryWindow(db, *main, member, [&](QWidget& w) {
        if (&w != main.get() && !qobject_cast<ListWindow*>(&w))
            return;
        checked << w.objectName();
        expectEveryShortcutFromEveryFocus(w);
    });
    EXPECT_GE(checked.size(), 11) << checked.join(u' ').toStdString();
    for (const char* bankWindow : {"frm_BankKivonat", "frm_Folyoszamla"})
        EXPECT_TRUE(checked.contains(QLatin1String(bankWindow))) << bankWindow;
}

TEST_F(KeyboardTest, CtrlEFromTheSearchBoxOpensTheExport)
{
    activate(*main);
    main->searchBox().setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &main->searchBox(); }));
    bool opened = false;
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& f) {
        opened = true;
        f.reject();
    });
    typeKey(QKeyCombination(Qt::ControlModifier, Qt::Key_E));
    EXPECT_TRUE(waitUntil([&] { return opened; }));
}

// The text-editing keys stay the search box's even where the window has an action on them.
TEST_F(KeyboardTest, TextEditingKeysStayTheSearchBoxs)
{
    QList<QAction*> editKeys;
    for (const QKeySequence::StandardKey k :
         {QKeySequence::Undo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste}) {
        auto* a = new QAction(main.get());
        a->setShortcuts(k);
        main->addAction(a);
        editKeys << a;
    }
    activate(*main);
    QLineEdit& box = main->searchBox();
    box.setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &box; }));
    ShortcutRecorder recorder(editKeys);
    const auto ctrl = [](Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); };

    typeKey(Qt::Key_A);
    typeKey(Qt::Key_B);
    ASSERT_TRUE(waitUntil([&] { return box.text() == u"ab"; })) << box.text().toStdString();
    box.selectAll();
    typeKey(ctrl(Qt::Key_C));
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == u"ab"; }));
    typeKey(ctrl(Qt::Key_X));
    EXPECT_TRUE(waitUntil([&] { return box.text().isEmpty(); })) << box.text().toStdString();
    typeKey(ctrl(Qt::Key_V));
    EXPECT_TRUE(waitUntil([&] { return box.text() == u"ab"; })) << box.text().toStdString();
    typeKey(ctrl(Qt::Key_Z));
    EXPECT_TRUE(waitUntil([&] { return box.text().isEmpty(); })) << box.text().toStdString();
    EXPECT_TRUE(recorder.runs.isEmpty()) << "a window action took an editing key";
}

// The bank windows worked with keys alone, on both back ends: the review's proposal accepted,
// left open and accepted again, a member chosen for an entry nobody was found for, the
// statement stored; the member's account printed and closed. The focus stays in the grid.
class BankKeyboardTest : public OnBothBackends<KeyboardTest> {
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        if (IsSkipped())
            return;
        const int kind = addFeeKind(QStringLiteral("Tagdíj"), 1, 1000);
        may = addItem(member, kind, QStringLiteral("202405"), 1000, QStringLiteral("N"));
        june = addItem(member, kind, QStringLiteral("202406"), 1500, QStringLiteral("N"));
    }
    static BankEntry credit(const char* reference, qint64 forints, const char* payer, const char* message)
    {
        BankEntry e;
        e.reference = QLatin1String(reference);
        e.booked = QDate(2024, 5, 10);
        e.cents = forints * 100;
        e.currency = kClubCurrency;
        e.payerName = QString::fromUtf8(payer);
        e.message = QString::fromUtf8(message);
        return e;
    }
    // Types the key and waits until `done`, the focus left in the grid.
    static void press(QKeyCombination key, DataGrid& grid, const std::function<bool()>& done, const char* what)
    {
        typeKey(key);
        EXPECT_TRUE(waitUntil(done)) << what;
        EXPECT_TRUE(waitUntil([&] {
            return QApplication::focusWidget() == &grid && activeOnTheDisplay(*grid.window());
        })) << what
            << ": the focus left the grid";
    }
    int may = 0;
    int june = 0;
};

TEST_P(BankKeyboardTest, TheStatementReviewIsWorkedWithKeysAlone)
{
    BankStatement statement;
    statement.id = QStringLiteral("MAJUS");
    statement.credits = {credit("E1", 1000, "Ács Béla", "tagdíj 7"), credit("E2", 1500, "Ismeretlen", "")};
    Tfrm_BankKivonat w(db, statement);
    activate(w);
    w.grid->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w.grid; }));
    ASSERT_EQ(w.rows().size(), 2);
    ASSERT_EQ(w.table().currentRow(), 0);

    press(
        Qt::Key_F3, *w.grid, [&] { return w.rows()[0].accepted; }, "F3 accepts");
    press(
        Qt::Key_F4, *w.grid, [&] { return !w.rows()[0].accepted; }, "F4 leaves it open");
    press(
        QKeyCombination(Qt::ControlModifier, Qt::Key_A), *w.grid, [&] { return w.rows()[0].accepted; },
        "Ctrl+A accepts the certain ones");
    EXPECT_FALSE(w.rows()[1].accepted);

    // the second entry: its member typed into the question F5 asks
    press(
        Qt::Key_Down, *w.grid, [&] { return w.table().currentRow() == 1; }, "Down");
    onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& f) {
        ASSERT_TRUE(waitUntil([&] { return activeOnTheDisplay(f) && QApplication::focusWidget() == f.textBox; }));
        typeKey(Qt::Key_7);
        ASSERT_TRUE(waitUntil([&] { return f.textBox->text() == u"7"; })) << f.textBox->text().toStdString();
        typeKey(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !f.isVisible(); })) << "Enter answers the question";
    });
    press(
        Qt::Key_F5, *w.grid, [&] { return w.rows()[1].proposal.items == QList<int>{june}; }, "F5 chooses the member");
    press(
        Qt::Key_F3, *w.grid, [&] { return w.rows()[1].accepted; }, "F3 on the second entry");

    typeKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Return));
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); })) << "Ctrl+Enter stores and closes";
    EXPECT_EQ(w.paidItems(), 2);
    for (const int item : {may, june})
        EXPECT_EQ(
            value(QStringLiteral("SELECT fizetve FROM dijfizet WHERE dijfizet = :k"), {{QStringLiteral("k"), item}})
                .toString(),
            u"I")
            << item;
}

TEST_P(BankKeyboardTest, TheMemberAccountPrintsWithCtrlPAndClosesWithEscape)
{
    Tfrm_Folyoszamla w(db, member, QStringLiteral("Ács Béla"), 7);
    activate(w);
    w.grid->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w.grid; }));
    bool asked = false;
    onNextModal<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt& f) {
        asked = true;
        ASSERT_TRUE(waitUntil([&] { return activeOnTheDisplay(f); }));
        typeKey(Qt::Key_Escape); // as the user leaves it
        EXPECT_TRUE(waitUntil([&] { return !f.isVisible(); })) << "Escape cancels the print dialog";
    });
    press(
        QKeyCombination(Qt::ControlModifier, Qt::Key_P), *w.grid, [&] { return asked; }, "Ctrl+P asks how to print");
    ASSERT_TRUE(waitUntil([&] { return activeOnTheDisplay(w); })) << "the window is active again";
    typeKey(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); })) << "Escape closes";
}

INSTANTIATE_ON_BOTH_BACKENDS(BankKeyboardTest);

} // namespace

} // namespace zv::test
