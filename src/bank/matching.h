// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Proposals for a statement's credit entries: which member paid and which of the member's unpaid
// fee items the amount pays. Nothing is stored here; the review window shows each proposal with
// its reasons and certainty, and only what the user accepts is paid (statementpayments.h).
//
// The member is found, in this order, by a number written in the message (membership number or
// key, leading zeros or not, "tagdíj 123", "123/2026"; dates and the part after "/" are not
// numbers of a member), by the payer's account once confirmed for a member, or by the payer's
// name folded the way the search folds it. The items: one unpaid item of exactly the amount
// (the oldest such), else the oldest unpaid items whose sum is the amount. An amount that fits
// no such set is proposed without items and its difference shown.
#include "exchange/bankstatement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace zv {

class Database;
class Statement;

// How sure a proposal is; "Mind elfogad" accepts the certain ones only.
enum class Certainty { None, Uncertain, Likely, Certain };
QString CertaintyText(Certainty certainty);

inline const QString kReasonNumber = QStringLiteral("tagszám a közleményben");
inline const QString kReasonAccount = QStringLiteral("korábban megerősített számla");
inline const QString kReasonName = QStringLiteral("név");
inline const QString kReasonAmount = QStringLiteral("összeg");

struct OpenItem {
    int key = 0;
    QString dueMonth; // "yyyyMM"
    qint64 cents = 0;
};

struct Proposal {
    int member = 0;        // 0: none found
    QList<int> items;      // fee item keys, oldest first
    qint64 itemCents = 0;  // what the items add up to
    QStringList dueMonths; // the items' due months, for showing
    QStringList reasons;
    Certainty certainty = Certainty::None;
    QList<int> candidates; // the members the text, account or name pointed at
};

// The numbers in a message that may be a member's: digit runs of at most 9 digits, leading
// zeros dropped, dates and what follows a "/" left out.
QList<qint64> MemberNumbersInText(const QString& message);

// The oldest unpaid items the amount pays: one item of exactly the amount, else the oldest ones
// that add up to it; empty when none do.
QList<int> ItemsPaidBy(const QList<OpenItem>& openItems, qint64 cents);

class PaymentMatcher {
public:
    // Reads the members (numbers, keys, folded names), the confirmed accounts and the bank
    // references already stored.
    explicit PaymentMatcher(Database& db);
    ~PaymentMatcher();

    Proposal propose(const BankEntry& entry);
    Database& database() const { return m_db; }
    // Whether an entry of this reference has been paid before.
    bool alreadyStored(const QString& reference) const { return m_stored.contains(reference); }
    // The member's unpaid items, oldest first (due month, then key).
    QList<OpenItem> openItems(int member);
    // The member's name and membership number, for showing.
    QString memberName(int member) const { return m_names.value(member); }
    QVariant memberNumber(int member) const;
    // Members whose membership number or key is `number`.
    QList<int> membersByNumber(qint64 number) const;

private:
    Database& m_db;
    QHash<qint64, QList<int>> m_bySerial; // Sorszam
    QSet<int> m_keys;                     // Ugyfel
    QHash<int, QString> m_names;
    QHash<int, qint64> m_serials;
    QHash<QString, QList<int>> m_byName;    // folded name
    QHash<QString, QList<int>> m_byAccount; // confirmed accounts
    QSet<QString> m_stored;
    std::unique_ptr<Statement> m_openItems;
};

// A name as the search folds it, blanks simplified.
QString FoldedName(const QString& name);

} // namespace zv
