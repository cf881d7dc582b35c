#pragma once
// The fee kinds assigned to one member (ugyfel_fiztip): the window that lists, adds and deletes
// them, and the one step that adds an assignment.
#include "app/dialog.h"

#include <QList>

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

// Inserts and stores an assignment of a fee kind to a member: the kind's interval and amount are
// copied, the due month is stored as typed (cut to six characters, not checked). A refused store
// is thrown as zv::Error and leaves the table as it was.
void AddFeeAssignment(Table& assignments, int member, int feeKind, int months, int amount,
                      const QString& dueMonth);

class Tfrm_Tagdijak : public Dialog {
    Q_OBJECT
public:
    Tfrm_Tagdijak(Database& db, int memberKey, QWidget* parent = nullptr);
    ~Tfrm_Tagdijak() override;

    // Opens the member's assignments.
    void openTable();
    Table& table() const { return *m_tbl; }
    int memberKey() const { return m_member; }

    QToolBar* ToolBar1;
    QLabel* Panel1;
    DataGrid* DBGrid1;
    QMenu* PopupMenu1;
    QStatusBar* StatusBar1;
    QList<QLabel*> StatusPanels;  // 0: record counter, 1: empty

    QAction* aUj;
    QAction* aTorol;
    QAction* aBezar;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    void showCounter();
    void addAssignment();
    void deleteAssignment();

    Database& m_db;
    int m_member;
    std::unique_ptr<Table> m_feeKinds;
    std::unique_ptr<Table> m_tbl;
};

// Opens the assignments window for the member with key `memberKey` and returns when it closes.
void ShowMemberFees(Database& db, int memberKey);

} // namespace zv
