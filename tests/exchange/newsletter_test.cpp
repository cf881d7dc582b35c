// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangefixture.h"

#include "exchange/newsletter.h"

namespace zv::test {

class NewsletterTest : public test::OnBothBackends<StoreTest> {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // GTEST_SKIP in the base SetUp only returns from that function, so the derived SetUp must
        // check for it itself before it inserts anything.
        if (IsSkipped())
            return;
        // Member 1 is active with an address, 2 is inactive with one, 3 is active with none, and 4
        // shares member 1's address. The emil table starts with one old row.
        sql(QStringLiteral(
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Aktiv, Emil) VALUES (1, 'Árva Éva', 'I', 'eva@x.hu'),"
            " (2, 'Bodó Béla', 'N', 'bela@x.hu'), (3, 'Cseh Cili', 'I', NULL), (4, 'Dér Dóra', 'I', 'eva@x.hu');"
            "INSERT INTO emil (emil, nev, kuldve, csoport) VALUES ('regi@x.hu', 'Régi', 1, 7)"));
    }
    QStringList rows()
    {
        Query q(db);
        q.setSql(QStringLiteral("SELECT emil, nev, kuldve, csoport, vnev, knev, honap, nap FROM emil ORDER BY rowid"));
        q.open();
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < q.fieldCount(); ++f)
                cells << q.field(f).valueAt(r).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_P(NewsletterTest, RefillsFromEveryMemberWithAnAddressActiveOrNot)
{
    const NewsletterFill fill = FillNewsletterTable(db);
    // Three rows are members 1, 2 and 4: activity doesn't matter, member 3 has no address, and the
    // duplicate address of 1 and 4 is kept twice. The old row is gone, so the fill replaces the
    // table and does not add to it.
    EXPECT_EQ(fill.moved, 3);
    EXPECT_EQ(fill.notMoved, 0);
    const QStringList expected = {"eva@x.hu|Árva Éva|false|0|||0|0", "bela@x.hu|Bodó Béla|false|0|||0|0",
                                  "eva@x.hu|Dér Dóra|false|0|||0|0"};
    EXPECT_EQ(rows(), expected);
    // A second fill replaces the table again instead of appending three more rows.
    FillNewsletterTable(db);
    EXPECT_EQ(rows(), expected) << "a second run gives the same table";
}

TEST_P(NewsletterTest, AFailedCopyLeavesTheEarlierAddresses)
{
    // a store error (no refusal of the row): an insert into a table that is not there
    if (!db.isServer()) {
        // The trigger fails only on the third row copied, Dér Dóra, after two rows have already
        // gone in.
        sql(QStringLiteral("CREATE TRIGGER betelt BEFORE INSERT ON emil WHEN NEW.nev = 'Dér Dóra' "
                           "BEGIN INSERT INTO nincs_ilyen_tabla VALUES (1); END"));
    } else {
        ServerDatabase::run(
            db.folder(),
            QStringLiteral("CREATE FUNCTION betelt() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.nev = 'Dér Dóra' THEN INSERT INTO nincs_ilyen_tabla VALUES (1); END IF; "
                           "RETURN NEW; END $$; CREATE TRIGGER betelt BEFORE INSERT ON emil "
                           "FOR EACH ROW EXECUTE FUNCTION betelt()"));
    }
    EXPECT_FALSE(errorOf([&] { FillNewsletterTable(db); }).isEmpty());
    // Both the deletion and the two inserted rows are undone; the old row's unset columns read as
    // empty.
    EXPECT_EQ(rows(), QStringList{"regi@x.hu|Régi|true|7||||"});
}

INSTANTIATE_ON_BOTH_BACKENDS(NewsletterTest);

} // namespace zv::test
