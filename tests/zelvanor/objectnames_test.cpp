// Every interface text of a window is keyed by its widget's object name in a language file, so
// each label, button, check box and group box that shows a text, and each tab page, must carry a
// name that no other widget of the window shares.
#include "fees/feetest.h"

#include "ui/databasechoice.h"
#include "ui/inputdialogs.h"
#include "store/table.h"
#include "masterdata/masterdata.h"
#include "masterdata/masterdatawindow.h"
#include "members/filter.h"
#include "members/mainwindow.h"
#include "members/memberdialog.h"
#include "members/search.h"
#include "fees/feeassignments.h"
#include "fees/payments.h"
#include "admin/login.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

using namespace zv;

namespace {

// Checks the window and returns how many texts it checked.
int expectNamedTexts(QWidget& window)
{
    QSet<QString> names;
    int checked = 0;
    const auto expectNamed = [&](const QObject& o, const QString& text) {
        ++checked;
        EXPECT_FALSE(o.objectName().isEmpty()) << "unnamed " << o.metaObject()->className() << " \""
                                               << text.toStdString() << '"';
        if (!o.objectName().isEmpty()) {
            EXPECT_FALSE(names.contains(o.objectName())) << "twice: " << o.objectName().toStdString();
            names.insert(o.objectName());
        }
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->defaultAction()) {
            // a tool bar button shows its action's text, which the action's name keys
            if (!tool->defaultAction()->text().isEmpty())
                EXPECT_FALSE(tool->defaultAction()->objectName().isEmpty())
                    << "unnamed action \"" << tool->defaultAction()->text().toStdString() << '"';
            continue;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                expectNamed(*tabs->widget(i), tabs->tabText(i));
        }
        if (!text.isEmpty())
            expectNamed(*w, text);
    }
    return checked;
}

class ObjectNamesTest : public test::FeeTest {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        member = addMember(QStringLiteral("Ács Béla"), QStringLiteral("I"), 7);
        db.exec(QStringLiteral("INSERT INTO szakosztaly (szakosztaly_nev) VALUES ('Atlétika')"));
        main = std::make_unique<Tfrm_Main>(db);
        main->openMemberList();
    }
    void TearDown() override
    {
        main.reset();
        FeeTest::TearDown();
    }

    // The next modal window of type W is checked and closed.
    template <class W>
    static void checkNext()
    {
        test::onNextModal<W>([](W& w) {
            EXPECT_GT(expectNamedTexts(w), 0);
            w.reject();
        });
    }
    // A master-data window, then its edit dialog opened with "Új sor".
    static void checkNextMasterData()
    {
        test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) {
            EXPECT_GT(expectNamedTexts(w), 0);
            checkNext<MasterDataEdit>();
            w.aUj->trigger();
            w.reject();
        });
    }
    template <class W, class... Args>
    static void checkBuilt(Args&&... args)
    {
        W w(std::forward<Args>(args)...);
        EXPECT_GT(expectNamedTexts(w), 0);
    }

    std::unique_ptr<Tfrm_Main> main;
    int member = 0;
};

TEST_F(ObjectNamesTest, EveryTextOfEveryWindowHasAStableUniqueName)
{
    struct Case {
        const char* window;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"frm_InpStr", [] {
             checkNext<Tfrm_InpStr>();
             QString text;
             AskText(QStringLiteral("Cím"), QStringLiteral("Kérdés"), text);
         }},
        {"masked input", [] {
             checkNext<Dialog>();
             QString text;
             InputMasked(QStringLiteral("Cím"), QStringLiteral("Kérdés"), QString(), text);
         }},
        {"frm_Datumbe", [] {
             checkNext<Tfrm_Datumbe>();
             QDate date;
             AskDate(date);
         }},
        {"frm_Idoszak", [] {
             checkNext<Tfrm_Idoszak>();
             QDate from, to;
             AskPeriod(from, to);
         }},
        {"frm_AdatbazisNyitBDE", [] {
             checkNext<Tfrm_AdatbazisNyitBDE>();
             ChooseDatabase(QStringLiteral("Teszt"), {QStringLiteral("Teszt;;/")}, QStringLiteral("Adatbázis"));
         }},
        {"frm_Main", [this] { EXPECT_GT(expectNamedTexts(*main), 0); }},
        {"frm_Szerkeszt", [this] { checkBuilt<Tfrm_Szerkeszt>(main->Tbl()); }},
        {"frm_Keres", [this] { checkBuilt<Tfrm_Keres>(db); }},
        {"frm_Szur", [this] { checkBuilt<Tfrm_Szur>(db); }},
        {"frm_TorzsMe", [this] {
             checkNextMasterData();
             ShowTypes(db, 0, false);
         }},
        {"frm_TorzsSzakosztaly", [this] {
             checkNextMasterData();
             ShowSections(db, 0, false);
         }},
        {"frm_TorzsFiztip", [this] {
             checkNextMasterData();
             int months = 0, amount = 0;
             bool occasional = false;
             ShowFeeKinds(db, 0, false, months, amount, occasional);
         }},
        {"frm_TorzsCimke", [this] {
             checkNextMasterData();
             QString name;
             double top = 0, side = 0, height = 0;
             int columns = 0;
             ShowLabelLayouts(db, QString(), false, name, top, side, height, columns);
         }},
        {"frm_Tagdijak", [this] { checkBuilt<Tfrm_Tagdijak>(db, member); }},
        {"frm_Befizet", [this] {
             Tfrm_Befizet w(db, member);
             w.setMember(QStringLiteral("Ács Béla"), 7);
             EXPECT_GT(expectNamedTexts(w), 0);
         }},
        {"frm_Login", [this] { checkBuilt<Tfrm_Login>(db); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        c.check();
    }
}

} // namespace
