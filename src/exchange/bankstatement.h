// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bank statements read into entries: ISO 20022 camt.053 files (versions 001.02 to 001.08) and
// the delimited text files banks export, whose columns the user maps once per bank (the mapping
// is kept in the table bankoszlop). Reading is all or nothing: a malformed file, an unknown
// layout or an amount that cannot be read raises zv::Error naming the line or element, and no
// entry is given back. Debits and entries in another currency are kept apart, for listing.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zv {

class Database;

// The currency the club keeps its fees in.
inline const QString kClubCurrency = QStringLiteral("HUF");

struct BankEntry {
    QString reference; // the bank's entry reference, unique per entry
    QDate booked;
    qint64 cents = 0; // the amount in hundredths, always positive
    QString currency;
    bool credit = true;
    QString payerName;
    QString payerAccount; // IBAN or the domestic account number, blanks and dashes removed
    QString message;      // unstructured and structured remittance texts, joined by " "
    int line = 0;         // where it was read, for messages
};

struct BankStatement {
    QString id;               // the statement's own identification (camt) or the file name
    QList<BankEntry> credits; // in the club's currency: the ones to match
    QList<BankEntry> skipped; // debits and other currencies, listed only
};

// A camt.053 document. The version is taken from the document's namespace.
BankStatement ReadCamt053(const QByteArray& xml);

// The columns of a bank's delimited statement (1-based; 0: not in the file).
struct BankColumnMapping {
    QString bank; // the name it is remembered by
    QChar delimiter = u';';
    int headerLines = 1;    // lines skipped at the top
    int dateColumn = 0;     // booking date: required
    int amountColumn = 0;   // signed amount (negative: a debit): required
    int currencyColumn = 0; // missing: the club's currency
    int nameColumn = 0;
    int accountColumn = 0;
    int messageColumn = 0;
    int referenceColumn = 0; // missing: a reference made from the line's content
};

// The lines of a delimited statement (UTF-8 when valid, else code page 1250) read with a mapping.
BankStatement ReadDelimitedStatement(const QByteArray& bytes, const BankColumnMapping& mapping,
                                     const QString& statementId);
// The items of one delimited line: the delimiter separates, double quotes enclose an item that
// holds it ("" inside is one quote); items are trimmed.
QStringList SplitDelimitedLine(const QString& line, QChar delimiter);
// The first lines of a delimited file as text, for the mapping dialog.
QStringList FirstLines(const QByteArray& bytes, int count);

// "12 500,00", "12.500,00", "-12500", "12500.5" in hundredths; nothing when it is not an amount.
std::optional<qint64> ReadHungarianAmount(const QString& text);
// "2026.03.15.", "2026. 03. 15.", "2026-03-15" or "15.03.2026"; an invalid date when it is none.
QDate ReadStatementDate(const QString& text);
// An account number as compared: blanks and dashes removed, upper case.
QString NormalizedAccount(const QString& account);

// Whether the document is XML (so read as camt.053) rather than delimited text.
bool LooksLikeXml(const QByteArray& bytes);

// The mappings remembered in the database, by bank name in Hungarian order.
QList<BankColumnMapping> StoredColumnMappings(Database& db);
// Stores a mapping under its bank name, replacing one of the same name.
void StoreColumnMapping(Database& db, const BankColumnMapping& mapping);

// Amount in hundredths as "12 500" or "12 500,50".
QString FormatCents(qint64 cents);

} // namespace zv
