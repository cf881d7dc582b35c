// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The payments window: the fee items of one member, paid or not at a glance, with paying, taking
// a payment back, the unpaid-only view and deleting.
#include "fees/feewindow.h"

#include <QDate>
#include <QPixmap>
#include <QVariant>

#include <functional>

class QAction;

namespace zv {

// The payment list of a member for a period (section -1: no section). "Nyomtat" is enabled
// while one is set; the printing module sets it.
using PaymentListPrinter = std::function<void(int section, int memberKey, const QDate& from, const QDate& to)>;
void SetPaymentListPrinter(PaymentListPrinter printer);

// "Banki kivonat betöltése": reads a bank statement and pays what the user accepts. Enabled while
// one is set; the bank statements module sets it.
using StatementImporter = std::function<void(Database& db, QWidget* owner)>;
void SetStatementImporter(StatementImporter importer);

// Background of the unpaid rows.
inline const QColor kUnpaidRowColor{255, 236, 236};

// The member's fee items, all of them when opened; the header panel is a strip with the
// member's name and number.
class Tfrm_Befizet : public FeeWindow {
    Q_OBJECT
public:
    Tfrm_Befizet(Database& db, int memberKey, QWidget* parent = nullptr);

    // The strip: the member's name and membership number (shown with five digits).
    void setMember(const QString& name, const QVariant& number);

    // The two pictures of the fizetve column: 0 the paid mark (a green tick), 1 the unpaid mark
    // (a dark red cross), 16 x 16 pixels.
    static QPixmap markPicture(int index);

    QLabel* nameLabel;   // lNev
    QLabel* numberLabel; // lSorszam

    QAction* aSzur;
    QAction* aKifizet;
    QAction* aTorol;
    QAction* aNyomtat;
    QAction* aBankKivonat;
    QAction* aBezar;

private:
    bool rowUnpaid(int row) const;
    void toggleUnpaidOnly(bool on);
    void payOrTakeBack();
    void deleteItem();
    void printList();
    void importStatement();
    // A refused change: the message, then the rows as stored now.
    void refused(const QString& message);
};

// Opens the payments window for a member (the strip shows `name` and `number`) and returns when
// it closes.
void ShowPayments(Database& db, int memberKey, const QString& name, const QVariant& number);

} // namespace zv
