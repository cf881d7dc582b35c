// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/matching.h"

#include "base/textutil.h"
#include "store/database.h"
#include "store/statement.h"

#include <QRegularExpression>

#include <cmath>

namespace zv {

// Certainty::None and any value not listed fall through to the text for no proposal.
QString CertaintyText(Certainty certainty)
{
    switch (certainty) {
    case Certainty::Certain:
        return QStringLiteral("biztos");
    case Certainty::Likely:
        return QStringLiteral("valószínű");
    case Certainty::Uncertain:
        return QStringLiteral("bizonytalan");
    case Certainty::None:
        break;
    }
    return QStringLiteral("nincs javaslat");
}

QString FoldedName(const QString& name)
{
    return FoldForSearch(name).simplified();
}

// Worked: "tagdíj 0123 2026.03.15. 45/2026" loses the date and "/2026" to blanks, which leaves the
// runs 0123 and 45, so the result is [123, 45], in order of appearance and each number only once.
QList<qint64> MemberNumbersInText(const QString& message)
{
    // dates ("2026.03.15.", "2026-03") and the part after a "/" ("123/2026": the year) first
    static const QRegularExpression dates(
        QStringLiteral("\\d{4}\\s?[.\\-]\\s?\\d{1,2}(\\s?[.\\-]\\s?\\d{1,2})?\\.?|/\\s?\\d+"));
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QString text = message;
    // The dates and after-slash parts are blanked before digits are searched for, so their digits
    // can never join a neighbouring run.
    text.replace(dates, QStringLiteral(" "));
    QList<qint64> numbers;
    for (auto it = digits.globalMatch(text); it.hasNext();) {
        QString run = it.next().captured();
        // A run made only of zeros keeps one "0" and so becomes 0, which the n > 0 test then
        // drops.
        while (run.size() > 1 && run.startsWith(u'0'))
            run.remove(0, 1);
        // Measured after zeros are stripped, so 0000000000123 still counts as 123, while any ten
        // significant digits are skipped.
        if (run.size() > 9)
            continue; // an account or transaction number
        const qint64 n = run.toLongLong();
        if (n > 0 && !numbers.contains(n))
            numbers << n;
    }
    return numbers;
}

// The list must be oldest first, as openItems returns it. Worked with items 3000, 3000, 5000: an
// amount of 5000 is a single exact match; 6000 takes the first two by running sum; 7000 passes
// 3000, then 6000, then reaches 11000 and ends empty, because only a leading run of items is tried
// and no item is ever skipped.
QList<int> ItemsPaidBy(const QList<OpenItem>& openItems, qint64 cents)
{
    for (const OpenItem& item : openItems)
        if (item.cents == cents)
            return {item.key};
    QList<int> oldest;
    qint64 sum = 0;
    for (const OpenItem& item : openItems) {
        sum += item.cents;
        oldest << item.key;
        if (sum == cents)
            return oldest;
        if (sum > cents)
            break;
    }
    return {};
}

// Everything except the open items is read once, here, so later changes to members, accounts or
// stored references are not seen by this matcher. A null membership number leaves the member out
// of number lookup, and an empty folded name leaves it out of name lookup.
PaymentMatcher::PaymentMatcher(Database& db) : m_db(db)
{
    {
        Statement members(db.handle(), QStringLiteral("SELECT Ugyfel, Sorszam, Ugyfel_nev FROM ugyfel"));
        ResetGuard guard(members);
        while (members.step()) {
            const int key = int(members.columnInt64(0));
            m_keys.insert(key);
            const QVariant serial = members.column(1);
            if (!serial.isNull()) {
                m_bySerial[serial.toLongLong()] << key;
                m_serials.insert(key, serial.toLongLong());
            }
            const QString name = members.column(2).toString();
            m_names.insert(key, name);
            const QString folded = FoldedName(name);
            if (!folded.isEmpty())
                m_byName[folded] << key;
        }
    }
    {
        Statement accounts(db.handle(), QStringLiteral("SELECT szamlaszam, ugyfel FROM bankszamla"));
        ResetGuard guard(accounts);
        while (accounts.step())
            m_byAccount[accounts.column(0).toString()] << int(accounts.columnInt64(1));
    }
    {
        Statement stored(db.handle(), QStringLiteral("SELECT hivatkozas FROM bankitetel"));
        ResetGuard guard(stored);
        while (stored.step())
            m_stored.insert(stored.column(0).toString());
    }
    // Prepared once here and bound again on each openItems call.
    m_openItems = std::make_unique<Statement>(
        db.handle(), QStringLiteral("SELECT dijfizet, esedekes, dij FROM dijfizet WHERE ugyfel = ? AND fizetve = 'N' "
                                    "ORDER BY esedekes, dijfizet"));
}

PaymentMatcher::~PaymentMatcher() = default;

QVariant PaymentMatcher::memberNumber(int member) const
{
    const auto it = m_serials.constFind(member);
    return it == m_serials.constEnd() ? QVariant() : QVariant(*it);
}

// A number is tried both as membership number and as key. If member 12 has number 57 and a member
// with key 57 exists, the result is [12, 57]. Numbers above INT_MAX can only match as membership
// numbers.
QList<int> PaymentMatcher::membersByNumber(qint64 number) const
{
    QList<int> found = m_bySerial.value(number);
    if (number <= INT_MAX && m_keys.contains(int(number)) && !found.contains(int(number)))
        found << int(number);
    return found;
}

QList<OpenItem> PaymentMatcher::openItems(int member)
{
    QList<OpenItem> items;
    // The guard resets the shared statement when this returns, so the next member can bind it
    // again.
    ResetGuard guard(*m_openItems);
    m_openItems->bind(1, member);
    while (m_openItems->step()) {
        OpenItem item;
        item.key = int(m_openItems->columnInt64(0));
        item.dueMonth = m_openItems->column(1).toString();
        // Rounded rather than truncated: 0.29 * 100 comes out just under 29 in double arithmetic,
        // and llround still gives 29 cents.
        item.cents = qint64(std::llround(m_openItems->column(2).toDouble() * 100.0));
        items << item;
    }
    return items;
}

Proposal PaymentMatcher::propose(const BankEntry& entry)
{
    Proposal p;
    QList<int> byNumber;
    // Collects candidates from every number in the message, in first-seen order and without
    // duplicates.
    for (qint64 n : MemberNumbersInText(entry.message))
        for (int member : membersByNumber(n))
            if (!byNumber.contains(member))
                byNumber << member;
    const QList<int> byAccount = entry.payerAccount.isEmpty() ? QList<int>() : m_byAccount.value(entry.payerAccount);
    const QList<int> byName = m_byName.value(FoldedName(entry.payerName));

    // the strongest kind of evidence that points anywhere; an account confirmed for one of the
    // numbers narrows them down
    QString reason;
    bool strong = true;
    if (!byNumber.isEmpty()) {
        reason = kReasonNumber;
        p.candidates = byNumber;
        QList<int> confirmed;
        for (int member : byNumber)
            if (byAccount.contains(member))
                confirmed << member;
        // Narrowed only when some but not all candidates are confirmed; if none or all of them
        // are, the list stays as it was.
        if (!confirmed.isEmpty() && confirmed.size() < byNumber.size())
            p.candidates = confirmed;
    } else if (!byAccount.isEmpty()) {
        reason = kReasonAccount;
        p.candidates = byAccount;
    } else if (!byName.isEmpty()) {
        reason = kReasonName;
        p.candidates = byName;
        // A name alone is weak evidence, and this lowers the certainty set below.
        strong = false;
    } else {
        // No evidence at all gives member 0, no reasons and certainty None.
        return p;
    }

    // the candidates whose open items the amount pays
    QList<int> fitting;
    QHash<int, QList<int>> paid;
    QHash<int, qint64> paidCents;
    QHash<int, QStringList> paidMonths;
    // ItemsPaidBy only returns sets that sum exactly to the amount, so the itemCents of a fitting
    // member always equals entry.cents.
    for (int member : std::as_const(p.candidates)) {
        const QList<OpenItem> open = openItems(member);
        const QList<int> items = ItemsPaidBy(open, entry.cents);
        if (!items.isEmpty()) {
            fitting << member;
            paid.insert(member, items);
            qint64 cents = 0;
            QStringList months;
            for (const OpenItem& item : open) {
                if (items.contains(item.key)) {
                    cents += item.cents;
                    months << item.dueMonth;
                }
            }
            paidCents.insert(member, cents);
            paidMonths.insert(member, months);
        }
    }
    // A single candidate is chosen even when the amount fits none of its items; among several
    // candidates, exactly one must fit.
    if (p.candidates.size() == 1) {
        p.member = p.candidates.first();
    } else if (fitting.size() == 1) {
        p.member = fitting.first();
    } else {
        p.reasons << reason;
        p.certainty = Certainty::None;
        return p; // several members, the amount does not tell them apart: the user chooses
    }
    p.reasons << reason;
    if (paid.contains(p.member)) {
        p.items = paid.value(p.member);
        p.itemCents = paidCents.value(p.member);
        p.dueMonths = paidMonths.value(p.member);
        p.reasons << kReasonAmount;
    }
    const bool alone = p.candidates.size() == 1;
    const bool fits = !p.items.isEmpty();
    // For example, a number pointing at one member whose items fit is Certain, and a name pointing
    // at one member who fits is Likely. Two name matches of which one fits are Uncertain, as is
    // any chosen member without fitting items.
    if (strong && alone && fits)
        p.certainty = Certainty::Certain;
    else if (fits && (strong || alone))
        p.certainty = Certainty::Likely;
    else
        p.certainty = Certainty::Uncertain;
    return p;
}

} // namespace zv
