// SPDX-License-Identifier: GPL-3.0-or-later
// Every interface text must be readable at the font sizes the user can choose: no label, button,
// tab, column title or grid value of any window is wider than its box, over the demo club's data.
#include "admin/demodata.h"
#include "base/appcontext.h"
#include "support/appfixture.h"
#include "support/clipping.h"
#include "ui/messageboxes.h"
#include "zelvanor/everywindow.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

using namespace zv;

namespace {

class ReadabilityTest : public test::AppFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("db"));
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
        FillDemoData(db);
        app().Beall.Betumeret = GetParam();
        // the main window as large as on a 1600 x 1200 screen (the test screen is smaller)
        app().Beall.TeljesKep = false;
        app().Beall.Bal = app().Beall.Felul = 0;
        app().Beall.Szeles = 1600;
        app().Beall.Magas = 1140;
        main = std::make_unique<Tfrm_Main>(db);
        main->openMemberList();
        // the member with the longest e-mail address and telephone numbers on the card
        main->Tbl().locate(QStringLiteral("Ugyfel"),
                           db.scalar(QStringLiteral("SELECT ugyfel FROM ugyfel ORDER BY length(emil) + length(telefon)"
                                                    " + length(mobil) DESC LIMIT 1")));
        member = main->currentMemberKey();
    }
    void TearDown() override
    {
        EXPECT_EQ(test::discardModalActions(), 0);
        main.reset();
        MessageBoxSeam::uninstall();
        db.close();
        AppFixture::TearDown();
    }

    Database db;
    std::unique_ptr<Tfrm_Main> main;
    int member = 0;
};

TEST_P(ReadabilityTest, NoTextOfAnyWindowIsCut)
{
    test::ForEveryWindow(db, *main, member, [](QWidget& w) {
        const QStringList cut = test::clippedTexts(w);
        EXPECT_TRUE(cut.isEmpty()) << w.objectName().toStdString() << ":\n  "
                                   << cut.join(QStringLiteral("\n  ")).toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(FontSizes, ReadabilityTest, ::testing::Values(8, 9, 10));

} // namespace
