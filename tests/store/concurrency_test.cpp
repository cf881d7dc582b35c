// SPDX-License-Identifier: GPL-3.0-or-later
// Several copies on one folder: two connections, as two running programs have.
#include "base/error.h"
#include "store/table.h"
#include "support/datatest.h"

using namespace zv;
using zv::test::errorOf;
using zv::test::StoreTest;

namespace {

class TwoCopies : public zv::test::OnBothBackends<StoreTest> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        other.setBusyTimeout(300);
        other.open(Database::connectionParams(location));
        db.setBusyTimeout(300);
        sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) VALUES (1, 'Első Ede', 1), (2, 'Második Mór', 2)");
    }
    Database other;
};

} // namespace

TEST_P(TwoCopies, TheSecondInsertWithTheSameNextIdIsRefused)
{
    Table mine(db, "ugyfel");
    Table theirs(other, "ugyfel");
    mine.open();
    theirs.open();
    const int key = db.NextId("ugyfel", "ugyfel");
    ASSERT_EQ(other.NextId("ugyfel", "ugyfel"), key);
    for (Table* t : {&mine, &theirs}) {
        t->insert();
        t->fieldByName("Ugyfel").setValue(key);
        t->fieldByName("Ugyfel_nev").setValue(t == &mine ? "Enyém" : "Övék");
    }
    mine.post();
    const QString message = errorOf([&] { theirs.post(); });
    EXPECT_EQ(message, "Kulcsütközés: a(z) ugyfel táblában már van sor ezzel a kulccsal (Ugyfel = 3).");
    EXPECT_EQ(theirs.state(), DataSet::State::Insert);
    EXPECT_EQ(theirs.fieldByName("Ugyfel_nev").asString(), "Övék");
    theirs.fieldByName("Ugyfel").setValue(other.NextId("ugyfel", "ugyfel"));
    theirs.post();
    EXPECT_EQ(db.scalar("SELECT group_concat(Ugyfel_nev, '|') FROM (SELECT Ugyfel_nev FROM ugyfel WHERE Ugyfel > 2 "
                        "ORDER BY Ugyfel) AS k")
                  .toString(),
              "Enyém|Övék");
}

TEST_P(TwoCopies, TheLaterOfTwoEditsIsRefusedAndTheFirstStays)
{
    Table mine(db, "ugyfel");
    Table theirs(other, "ugyfel");
    mine.open();
    theirs.open();
    mine.edit();
    theirs.edit();
    mine.fieldByName("Ugyfel_nev").setValue("Első Ede (javítva)");
    theirs.fieldByName("Sorszam").setValue(99);
    mine.post();
    const QString message = errorOf([&] { theirs.post(); });
    EXPECT_TRUE(message.startsWith("Ezt a sort időközben egy másik felhasználó módosította")) << message.toStdString();
    EXPECT_EQ(theirs.state(), DataSet::State::Edit);
    EXPECT_EQ(theirs.fieldByName("Sorszam").asInteger(), 99);
    EXPECT_FALSE(errorOf([&] { theirs.post(); }).isEmpty()); // trying again changes nothing
    theirs.cancel();
    EXPECT_EQ(db.scalar("SELECT Ugyfel_nev || '/' || Sorszam FROM ugyfel WHERE Ugyfel = 1").toString(),
              "Első Ede (javítva)/1");
    // After cancelling, a new edit starts from what is stored now and goes through.
    theirs.edit();
    EXPECT_EQ(theirs.fieldByName("Ugyfel_nev").asString(), "Első Ede (javítva)");
    theirs.fieldByName("Sorszam").setValue(99);
    theirs.post();
    EXPECT_EQ(db.scalar("SELECT Ugyfel_nev || '/' || Sorszam FROM ugyfel WHERE Ugyfel = 1").toString(),
              "Első Ede (javítva)/99");
}

TEST_P(TwoCopies, DeletingOrEditingARowGoneOrChangedMeanwhileIsRefused)
{
    Table mine(db, "ugyfel");
    Table theirs(other, "ugyfel");
    mine.open();
    theirs.open();
    EXPECT_EQ(theirs.fieldByName("Ugyfel_nev").asString(), "Első Ede"); // what that copy read
    mine.remove();
    EXPECT_EQ(errorOf([&] { theirs.remove(); }), "Ezt a sort időközben egy másik felhasználó törölte.");
    EXPECT_EQ(errorOf([&] { theirs.edit(); }), "Ezt a sort időközben egy másik felhasználó törölte.");
    EXPECT_EQ(theirs.state(), DataSet::State::Browse);

    theirs.next();
    EXPECT_EQ(theirs.fieldByName("Ugyfel_nev").asString(), "Második Mór");
    mine.edit();
    mine.fieldByName("Ugyfel_nev").setValue("Második Mór Márk");
    mine.post();
    EXPECT_TRUE(errorOf([&] { theirs.remove(); }).startsWith("Ezt a sort időközben egy másik felhasználó módosította"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ugyfel").toInt(), 1);
    theirs.refresh();
    theirs.remove();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ugyfel").toInt(), 0);
}

TEST_P(TwoCopies, AWriterHoldingTheLockMakesTheOtherWaitAndThenFail)
{
    Table mine(db, "ugyfel");
    mine.open();
    mine.edit();
    mine.fieldByName("Ugyfel_nev").setValue("Várakozó");
    // the other copy holds the row (and, in a folder, the whole store)
    other.exec("BEGIN IMMEDIATE");
    other.exec("UPDATE ugyfel SET Sorszam = Sorszam WHERE Ugyfel = 1");
    const QString message = errorOf([&] { mine.post(); });
    EXPECT_TRUE(message.startsWith("Az adatbázist most egy másik felhasználó használja")) << message.toStdString();
    EXPECT_EQ(mine.state(), DataSet::State::Edit);
    EXPECT_TRUE(errorOf([&] { db.exec("DELETE FROM ugyfel WHERE Ugyfel = 1"); }).startsWith("Az adatbázist most"));
    other.exec("COMMIT");
    mine.post();
    EXPECT_EQ(db.scalar("SELECT group_concat(Ugyfel_nev || Sorszam, '|') FROM (SELECT Ugyfel_nev, Sorszam FROM ugyfel "
                        "ORDER BY Ugyfel) AS k")
                  .toString(),
              "Várakozó1|Második Mór2");
}

TEST_P(TwoCopies, ExclusiveUseIsRefusedWhileAnotherCopyHasTheDatabaseOpen)
{
    Table newsletter(db, "emil");
    newsletter.setExclusive(true);
    const QString message = errorOf([&] { newsletter.open(); });
    EXPECT_EQ(message, "A(z) emil tábla kizárólagos használata nem lehetséges, mert az adatbázist egy "
                       "másik program is megnyitotta. Zárja be a programot a többi gépen, és próbálja újra!");
    EXPECT_FALSE(newsletter.isActive());
    other.close();
    newsletter.open();
    Database third;
    EXPECT_TRUE(errorOf([&] { third.open(Database::connectionParams(location)); }).contains("kizárólagosan használja"));
    newsletter.close();
    third.open(Database::connectionParams(location));
    EXPECT_TRUE(third.isOpen());
}

TEST_P(TwoCopies, AFailedStatementInsideAnExplicitTransactionGivesItsLockBack)
{
    const QString message = errorOf([&] {
        sql("BEGIN IMMEDIATE; INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes');"
            "INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Ugyanaz'); COMMIT");
    });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM tipus").toInt(), 0) << "the half done work is undone";
    // the other copy can write at once
    EXPECT_EQ(errorOf([&] { other.exec("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (2, 'Pártoló')"); }), "");
}

INSTANTIATE_ON_BOTH_BACKENDS(TwoCopies);
