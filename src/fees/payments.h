#pragma once
// The payments window: the fee items of one member, paid or not at a glance, with paying, taking
// a payment back, the unpaid-only view and deleting.
#include "app/dialog.h"

#include <QDate>
#include <QList>
#include <QPixmap>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace zv {

class Database;
class DataGrid;
class Table;

// The payment list of a member for a period (section -1: no section). "Nyomtat" is enabled
// while one is set; the printing module sets it.
using PaymentListPrinter = std::function<void(int section, int memberKey, const QDate& from, const QDate& to)>;
void SetPaymentListPrinter(PaymentListPrinter printer);

// Background of the unpaid rows.
inline const QColor kUnpaidRowColor{255, 236, 236};

class Tfrm_Befizet : public Dialog {
    Q_OBJECT
public:
    Tfrm_Befizet(Database& db, int memberKey, QWidget* parent = nullptr);
    ~Tfrm_Befizet() override;

    // The strip: the member's name and membership number (shown with five digits).
    void setMember(const QString& name, const QVariant& number);
    // Opens the member's fee items, all of them.
    void openTable();
    Table& table() const { return *m_tbl; }
    int memberKey() const { return m_member; }

    // The two pictures of the fizetve column: 0 the paid mark (a green tick), 1 the unpaid mark
    // (a dark red cross), 16 x 16 pixels.
    static QPixmap markPicture(int index);

    QToolBar* ToolBar1;
    QWidget* Panel1;
    QLabel* lNev;
    QLabel* lSorszam;
    DataGrid* DBGrid1;
    QMenu* PopupMenu1;
    QStatusBar* StatusBar1;
    QList<QLabel*> StatusPanels;  // 0: record counter, 1: empty

    QAction* aSzur;
    QAction* aKifizet;
    QAction* aTorol;
    QAction* aNyomtat;
    QAction* aBezar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool rowUnpaid(int row) const;
    void showCounter();
    void toggleUnpaidOnly(bool on);
    void payOrTakeBack();
    void deleteItem();
    void printList();
    // A refused change: the message, then the rows as stored now.
    void refused(const QString& message);

    int m_member;
    std::unique_ptr<Table> m_feeKinds;
    std::unique_ptr<Table> m_tbl;
};

// Opens the payments window for a member (the strip shows `name` and `number`) and returns when
// it closes.
void ShowPayments(Database& db, int memberKey, const QString& name, const QVariant& number);

} // namespace zv
