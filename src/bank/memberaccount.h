// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Tagi folyószámla": one member's fee items in due order with what was paid, when and on which
// receipt, the running balance (what is still owed up to and with the item) and the open total;
// a window, a report on the report engine (preview, printer, PDF, the export), and
// "Folyószámla kivonatok": one PDF per member with an open balance, each can be handed to the
// mail program with the member's address.
#include "base/progress.h"
#include "report/definition.h"
#include "ui/listwindow.h"

#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;

namespace zv {

class Database;
class Query;

// The member's account rows (parameter "u": the member's key): dijfizet, fesedekes,
// fiztip_nev, fdij (due), ffizetett (paid, null while unpaid), fdat_fizetve, fbizonylat,
// fnyitott (what of the item is open) and egyenleg (the open amount up to this row).
QString MemberAccountSql();
// Opens the member's account rows on the query.
void OpenMemberAccount(Query& rows, int memberKey);
// The open total of the rows as read.
double OpenTotal(const Query& rows);

// The report of one member's account; the strip names the member.
ReportDefinition MemberAccountReport(Database& db, const QString& name, const QVariant& number);

class Tfrm_Folyoszamla : public ListWindow {
    Q_OBJECT
public:
    Tfrm_Folyoszamla(Database& db, int memberKey, const QString& name, const QVariant& number,
                     QWidget* parent = nullptr);
    ~Tfrm_Folyoszamla() override;

    Query& rows() const { return *m_rows; }

    QLabel* header; // Panel1: the member's name and number
    QAction* aNyomtat;
    QAction* aBezar;

private:
    Database& m_db;
    QString m_name;
    QVariant m_number;
    std::unique_ptr<Query> m_rows;
};

// Opens the window for a member and returns when it closes.
void ShowMemberAccount(Database& db, int memberKey, const QString& name, const QVariant& number);

// The file name of a member's statement: the membership number (five digits) and the name,
// folded to plain letters, ".pdf".
QString AccountStatementFileName(const QVariant& number, const QString& name);

struct AccountStatements {
    int written = 0;
    int mailed = 0;
    QStringList notMailed; // members without a usable address, or whose mail did not start
};

// Writes the statement of every member with an open balance into the folder; with `mail` each
// is handed to the mail program with the member's address. The total is the members, the step
// the statements written, told before each member; a stop asked for ends the run there.
AccountStatements WriteAccountStatements(Database& db, const QString& folder, bool mail, const Progress& progress = {});

} // namespace zv
