// SPDX-License-Identifier: GPL-3.0-or-later
// "Banki kivonat betöltése" from the file choice to the stored payments: the review window's
// proposals, "Mind elfogad", a member chosen by hand, a second import of the same file, and a
// delimited file through the column mapping dialog.
#include "banktest.h"

#include "bank/statementreview.h"
#include "fees/payments.h"
#include "store/table.h"
#include "store/memorytable.h"
#include "ui/filedialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSpinBox>

namespace zv::test {

namespace {

// Builds a camt.053 statement in the ISO 20022 namespace with four entries, all booked on
// 2024-03-20; they become review rows 0 to 3 in this order.
QByteArray statementFile()
{
    // version 2: remittance and parties as the older banks write them
    const auto entry = [](const char* ref, const char* amount, const char* sign, const char* name, const char* iban,
                          const char* message) {
        return QStringLiteral("<Ntry><Amt Ccy=\"HUF\">%2</Amt><CdtDbtInd>%3</CdtDbtInd><BookgDt><Dt>2024-03-20</Dt>"
                              "</BookgDt><AcctSvcrRef>%1</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>%4</Nm>"
                              "</Dbtr><DbtrAcct><Id><IBAN>%5</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Ustrd>%6"
                              "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>")
            .arg(QLatin1String(ref), QLatin1String(amount), QLatin1String(sign), QString::fromUtf8(name),
                 QLatin1String(iban), QString::fromUtf8(message));
    };
    return (QStringLiteral("<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">"
                           "<BkToCstmrStmt><Stmt><Id>MARC</Id>")
            + entry("E1", "6000.00", "CRDT", "Kiss Péter", "HU11", "tagdíj 42") // certain: two items
            + entry("E2", "2500", "CRDT", "Szabó Éva", "HU22", "")              // two of one name
            + entry("E3", "4000", "CRDT", "NAGY ANNA", "HU33", "március")       // name only: likely
            + entry("E4", "900", "DBIT", "Posta", "HU44", "bélyeg")             // a debit: listed
            + QStringLiteral("</Stmt></BkToCstmrStmt></Document>"))
        .toUtf8();
}

} // namespace

// The fixture installs the file dialog seam, so ImportBankStatement takes the path queued with
// queueAnswer instead of asking the user.
class StatementReviewTest : public BankTest {
protected:
    void SetUp() override
    {
        BankTest::SetUp();
        // When the base setup skips the test, the seam is not installed, but TearDown still
        // uninstalls it.
        if (IsSkipped())
            return;
        FileDialogSeam::install();
    }
    void TearDown() override
    {
        FileDialogSeam::uninstall();
        BankTest::TearDown();
    }
    // Writes into the fixture's folder; a failed open is reported as a test failure, yet the path
    // is still returned.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Reads the text the review table shows, so the checks compare formatted values such as "4
    // 000" rather than raw numbers.
    static QString shown(Tfrm_BankKivonat& w, int row, const char* field)
    {
        return w.table().fieldByName(QLatin1String(field)).displayTextAt(row);
    }
};

TEST_P(StatementReviewTest, ProposalsAcceptedAndStoredAndTheSameFileAgainProposesNothing)
{
    const QString path = writeFile(QStringLiteral("marc.xml"), statementFile());
    // The answer and the handler are queued first; the handler runs when ImportBankStatement,
    // called after it, opens the review window.
    FileDialogSeam::queueAnswer(path);
    onNextModal<Tfrm_BankKivonat>([&](Tfrm_BankKivonat& w) {
        ASSERT_EQ(w.rows().size(), 4);
        EXPECT_EQ(shown(w, 0, "tag"), u"Kiss Péter (42)");
        EXPECT_EQ(shown(w, 0, "tetelek"), u"202401, 202402");
        EXPECT_EQ(shown(w, 0, "ok"), u"tagszám a közleményben, összeg");
        EXPECT_EQ(shown(w, 0, "bizonyossag"), u"biztos");
        // Two members share this name, and the row goes to the one who has an item the amount
        // pays, yet it stays uncertain.
        EXPECT_EQ(shown(w, 1, "tag"), u"Szabó  Éva (124)") << "the one of the two whose item the amount pays";
        EXPECT_EQ(shown(w, 1, "bizonyossag"), u"bizonytalan");
        EXPECT_EQ(shown(w, 2, "bizonyossag"), u"valószínű");
        EXPECT_EQ(shown(w, 3, "ok"), u"terhelés");

        // Mind elfogad accepts only the rows marked certain, so just the first row is accepted.
        w.aMindElfogad->trigger();
        EXPECT_TRUE(w.rows()[0].accepted);
        EXPECT_FALSE(w.rows()[1].accepted) << "only the certain ones";
        EXPECT_FALSE(w.rows()[2].accepted);

        // the third entry goes to another member by hand: nothing of hers fits, the difference shows
        w.table().moveTo(2);
        w.chooseMember(kiss);
        EXPECT_EQ(shown(w, 2, "tetelek"), QString());
        // With no item chosen, the whole 4 000 shows as difference; after kiss3 it shows -1 000,
        // so kiss3 is due 5 000 and the row is still accepted.
        EXPECT_EQ(shown(w, 2, "elteres"), u"4 000");
        w.chooseItems({kiss3});
        EXPECT_EQ(shown(w, 2, "tetelek"), u"202403");
        EXPECT_EQ(shown(w, 2, "elteres"), u"-1 000") << "an under-payment is shown, not forced";
        w.acceptCurrent();
        // a debit cannot be accepted
        w.table().moveTo(3);
        // The seam is cleared before each action, so size() counts only the message that action
        // shows.
        MessageBoxSeam::clear();
        w.aElfogad->trigger();
        ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
        EXPECT_TRUE(MessageBoxSeam::shown()[0].text.contains(QStringLiteral("terhelés")));
        MessageBoxSeam::clear();
        // Storing takes rows 0 and 2: two entries, paying kiss1 and kiss2 from E1 and kiss3 from
        // E3.
        w.aKonyvel->trigger();
        ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
        EXPECT_EQ(MessageBoxSeam::shown()[0].text, u"2 banki tétel tárolva, 3 díjtétel kifizetve.");
    });
    // ImportBankStatement returns the number of items paid, 3 here, after the handler has closed
    // the window.
    EXPECT_EQ(ImportBankStatement(db, nullptr), 3);
    for (int item : {kiss1, kiss2, kiss3})
        EXPECT_EQ(itemField(item, QStringLiteral("fizetve")).toString(), u"I") << item;
    // E3 is short enough to become the receipt number whole.
    EXPECT_EQ(itemField(kiss3, QStringLiteral("bizonylat")).toString(), u"E3");
    EXPECT_EQ(itemField(kiss3, QStringLiteral("dat_fizetve")).toDate(), QDate(2024, 3, 20));
    EXPECT_EQ(itemField(nagy1, QStringLiteral("fizetve")).toString(), u"N");

    // the same file again: the stored entries are listed only, the open ones proposed as before
    FileDialogSeam::queueAnswer(path);
    // Rows 0 and 2 are recognised by their stored references; row 1 is still uncertain, so Mind
    // elfogad accepts nothing and the rejected window stores nothing.
    onNextModal<Tfrm_BankKivonat>([&](Tfrm_BankKivonat& w) {
        EXPECT_EQ(shown(w, 0, "ok"), u"korábban betöltve");
        EXPECT_EQ(shown(w, 2, "ok"), u"korábban betöltve");
        EXPECT_EQ(shown(w, 1, "bizonyossag"), u"bizonytalan");
        w.aMindElfogad->trigger();
        for (const ReviewRow& row : w.rows())
            EXPECT_FALSE(row.accepted);
        w.reject();
    });
    EXPECT_EQ(ImportBankStatement(db, nullptr), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bankitetel")), 2);
}

TEST_P(StatementReviewTest, ADelimitedFileIsReadThroughTheRememberedMapping)
{
    // One header line and one data line, with a dotted date and an amount with a decimal comma.
    const QString path = writeFile(QStringLiteral("marc.csv"),
                                   "Datum;Osszeg;Nev;Kozlemeny\r\n2024.03.20.;3 000,00;Kiss Peter;tagdij 42\r\n");
    const auto map = [](Tfrm_BankOszlop& w) {
        w.bankBox->setEditText(QStringLiteral("Első Bank"));
        w.delimiterEdit->setText(QStringLiteral(";"));
        w.headerLinesBox->setValue(1);
        // The value given to each column box is a column number of the file; the later checks read
        // box 1 back as amountColumn 2 and box 5 as messageColumn 4.
        const int columns[] = {1, 2, 0, 3, 0, 4, 0};
        for (int i = 0; i < 7; ++i)
            w.columnBoxes[i]->setValue(columns[i]);
        w.accept();
    };
    FileDialogSeam::queueAnswer(path);
    // Two handlers are queued in order: first the mapping dialog, then the review window it leads
    // to.
    onNextModal<Tfrm_BankOszlop>(map);
    onNextModal<Tfrm_BankKivonat>([](Tfrm_BankKivonat& w) {
        ASSERT_EQ(w.rows().size(), 1);
        // The member number in the message together with the amount makes the row certain.
        EXPECT_EQ(w.rows()[0].proposal.certainty, Certainty::Certain);
        w.reject();
    });
    ImportBankStatement(db, nullptr);
    // next time the dialog offers the bank's mapping as it was left
    FileDialogSeam::queueAnswer(path);
    // The dialog offers the mapping stored under the bank name as the first run left it.
    onNextModal<Tfrm_BankOszlop>([](Tfrm_BankOszlop& w) {
        EXPECT_EQ(w.bankBox->currentText(), u"Első Bank");
        EXPECT_EQ(w.mapping().messageColumn, 4);
        EXPECT_EQ(w.mapping().amountColumn, 2);
        w.reject();
    });
    // Rejecting the mapping dialog ends the import with nothing paid.
    EXPECT_EQ(ImportBankStatement(db, nullptr), 0);

    // a mapping that does not fit the file is refused with the line named and not remembered
    FileDialogSeam::queueAnswer(path);
    onNextModal<Tfrm_BankOszlop>([](Tfrm_BankOszlop& w) {
        w.bankBox->setEditText(QStringLiteral("Rossz"));
        w.columnBoxes[1]->setValue(3); // the name as the amount
        w.accept();
    });
    EXPECT_TRUE(errorOf([&] { ImportBankStatement(db, nullptr); }).contains(QStringLiteral("2. sora nem olvasható")));
    // Only the first bank's mapping is stored; the refused mapping under "Rossz" is not.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bankoszlop")), 1);
}

TEST_P(StatementReviewTest, ThePaymentsWindowLoadsAStatementAndShowsTheItemsPaid)
{
    // With no statement importer set, the window's action stays disabled.
    Tfrm_Befizet without(db, kiss);
    EXPECT_FALSE(without.aBankKivonat->isEnabled()) << "nothing to load with";

    // The window calls whatever importer is set; the scope guard clears it again, so other tests
    // start without one.
    SetStatementImporter([](Database& on, QWidget* owner) { ImportBankStatement(on, owner); });
    const auto uninstall = qScopeGuard([] { SetStatementImporter({}); });
    Tfrm_Befizet w(db, kiss);
    w.openTable();
    ASSERT_TRUE(w.aBankKivonat->isEnabled());
    FileDialogSeam::queueAnswer(writeFile(QStringLiteral("marc.xml"), statementFile()));
    onNextModal<Tfrm_BankKivonat>([](Tfrm_BankKivonat& review) {
        // The first row is current when the window opens; storeAccepted stores it directly,
        // without the aKonyvel action.
        review.acceptCurrent(); // the first entry: Kiss Péter's two oldest items
        review.storeAccepted();
    });
    w.aBankKivonat->trigger();
    // Counts the window's rows paid by E1 after the trigger; 2 means the window reloaded its table
    // after the import.
    int paid = 0;
    for (int row = 0; row < w.table().recordCount(); ++row)
        if (w.table().fieldByName(QStringLiteral("bizonylat")).valueAt(row).toString() == u"E1")
            ++paid;
    EXPECT_EQ(paid, 2) << "the window shows the items as stored now";
}

INSTANTIATE_ON_BOTH_BACKENDS(StatementReviewTest);

} // namespace zv::test
