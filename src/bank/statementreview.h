// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Banki kivonat betöltése": a statement file read (camt.053, or a bank's delimited file through
// its remembered column mapping), each entry shown with its proposal in the review window, and
// what the user accepts stored in one go.
#include "bank/matching.h"
#include "ui/dialog.h"
#include "ui/listwindow.h"

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zv {

class Database;
class MemoryTable;

// One entry of the review: the entry, the member and items proposed or chosen, and whether it is
// to be stored. An entry with a `listedOnly` reason (a debit, another currency, stored before)
// is shown and cannot be accepted.
struct ReviewRow {
    BankEntry entry;
    Proposal proposal;
    QString listedOnly;
    bool accepted = false;
};

// Every entry of the statement with its proposal: credits first, then the skipped ones.
QList<ReviewRow> ReviewRows(PaymentMatcher& matcher, const BankStatement& statement);

// The review window.
class Tfrm_BankKivonat : public ListWindow {
    Q_OBJECT
public:
    Tfrm_BankKivonat(Database& db, const BankStatement& statement, QWidget* parent = nullptr);
    ~Tfrm_BankKivonat() override;

    const QList<ReviewRow>& rows() const { return m_rows; }
    MemoryTable& table() const { return *m_tbl; }
    // Fee items paid by the last store.
    int paidItems() const { return m_paidItems; }

    QLabel* header; // Panel1: the statement and its totals

    QAction* aElfogad;
    QAction* aMindElfogad;
    QAction* aNyitva;
    QAction* aTag;
    QAction* aTetelek;
    QAction* aKonyvel;
    QAction* aBezar;

    // What the actions do on the current row (the member chosen by membership number or key,
    // the items by key), for the actions and tests.
    void acceptCurrent();
    void acceptAllCertain();
    void leaveCurrentOpen();
    void chooseMember(int member);
    void chooseItems(const QList<int>& items);
    void storeAccepted();

private:
    int currentIndex() const;
    ReviewRow& current();
    void askMember();
    void askItems();
    // The member's open items among `items`, with their sum and months.
    void setItems(Proposal& proposal, const QList<int>& items);
    void fill();
    void showRow(int index);
    void writeRow(const ReviewRow& row);
    void showTotals();

    Database& m_db;
    BankStatement m_statement;
    PaymentMatcher m_matcher;
    QList<ReviewRow> m_rows;
    std::unique_ptr<MemoryTable> m_tbl;
    int m_paidItems = 0;
};

// The member's unpaid items to tick.
class Tfrm_BankTetelek : public Dialog {
    Q_OBJECT
public:
    Tfrm_BankTetelek(const QList<OpenItem>& open, const QList<int>& chosen, qint64 cents, QWidget* parent = nullptr);
    QList<int> chosenItems() const;

    QLabel* amountLabel;       // Label1
    QListWidget* itemList;     // ListBox1
    QPushButton* okButton;     // Button1
    QPushButton* cancelButton; // Button2

private:
    void showSum();
    QList<OpenItem> m_open;
    qint64 m_cents;
};

// The columns of a delimited statement: a remembered mapping chosen by its bank's name, or a new
// one; the file's first lines shown for reference.
class Tfrm_BankOszlop : public Dialog {
    Q_OBJECT
public:
    Tfrm_BankOszlop(const QList<BankColumnMapping>& stored, const QStringList& firstLines, QWidget* parent = nullptr);
    BankColumnMapping mapping() const;
    void showMapping(const BankColumnMapping& mapping);

    QComboBox* bankBox;           // ComboBox1, editable: the bank's name
    QLineEdit* delimiterEdit;     // Edit1
    QSpinBox* headerLinesBox;     // SpinEdit1
    QList<QSpinBox*> columnBoxes; // SpinEdit2..SpinEdit8: date, amount, currency, name, account, message, reference
    QPlainTextEdit* sampleText;   // Memo1
    QPushButton* okButton;        // Button1
    QPushButton* cancelButton;    // Button2

private:
    QList<BankColumnMapping> m_stored;
};

// The statement file chosen by the user, read (asking for the columns of a delimited file, and
// remembering them), and reviewed; returns the fee items paid. The store must hold the bank
// statements' tables (zelvanor-karb adds them to an older one).
int ImportBankStatement(Database& db, QWidget* owner);

} // namespace zv
