// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeuifixture.h"

#include "base/appcontext.h"
#include "exchangeui/exchangecommands.h"

namespace zv::test {

class NewsletterCommandTest : public test::OnBothBackends<ExchangeWindowTest> {
protected:
    void SetUp() override
    {
        ExchangeWindowTest::SetUp();
        if (IsSkipped())
            return;
        // Members 1 and 2 get an address, and the emil table starts with one older row. A refused
        // first question must leave that row, so the count stays 1.
        db.exec(QStringLiteral("UPDATE ugyfel SET Emil = 'a@b.hu' WHERE Ugyfel IN (1, 2);"
                               "INSERT INTO emil (emil, nev) VALUES ('regi@x.hu', 'Régi')"));
        // The program is looked for in the temporary folder. It is absent in the first run and
        // created as Hirlevel.exe before the second.
        app().ProgramFolder = dir.path();
    }
    int addresses() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM emil")).toInt(); }
};

TEST_P(NewsletterCommandTest, NoToTheFirstQuestionLeavesTheTable)
{
    MessageBoxSeam::queueAnswer(false);
    GenerateNewsletterTable(db, nullptr);
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].text, u"Az előzőleg legyűjtött e-mail adatok törlődnek. Folytatja?");
    EXPECT_EQ(MessageBoxSeam::shown()[0].caption, u"Megerősítés");
    EXPECT_EQ(addresses(), 1);
}

TEST_P(NewsletterCommandTest, CountsTheAddressesAndStartsTheProgramWhenItIsThere)
{
    MessageBoxSeam::queueAnswer(true);
    MessageBoxSeam::queueAnswer(true);
    GenerateNewsletterTable(db, nullptr);
    // The three boxes are the deletion question, the count with the start question, and the
    // not-found notice.
    ASSERT_EQ(MessageBoxSeam::shown().size(), 3);
    EXPECT_EQ(MessageBoxSeam::shown()[1].text, u"2 E-Mail cím hozzáadása kész. Indítsam a Hírlevél programot?");
    EXPECT_EQ(MessageBoxSeam::shown()[1].caption, u"Kérdés");
    EXPECT_TRUE(MessageBoxSeam::shown()[2].text.startsWith(u"A Hírlevél program nem található"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(addresses(), 2);

    // An empty file is enough for the program to be started.
    QFile program(dir.filePath(QStringLiteral("Hirlevel.exe")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // Clearing restarts the indices so the second run's boxes are counted on their own.
    MessageBoxSeam::clear();
    MessageBoxSeam::queueAnswer(true);
    MessageBoxSeam::queueAnswer(true);
    GenerateNewsletterTable(db, nullptr);
    // The not-found notice is gone, leaving only the two questions.
    EXPECT_EQ(MessageBoxSeam::shown().size(), 2);
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, dir.filePath(QStringLiteral("Hirlevel.exe")));
    EXPECT_TRUE(started[0].arguments.isEmpty());
    EXPECT_EQ(started[0].folder, dir.path());
}

INSTANTIATE_ON_BOTH_BACKENDS(NewsletterCommandTest);

} // namespace zv::test
