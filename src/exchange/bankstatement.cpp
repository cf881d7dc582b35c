// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/bankstatement.h"

#include "base/error.h"
#include "exchange/memberimport.h"
#include "store/database.h"
#include "store/field.h"
#include "store/query.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace zv {

namespace {

// One element of the document with what the reading needs: its text, attributes and children.
struct Element {
    // reader.name() is the local name, so a namespace prefix never shows up here and lookups use
    // bare names.
    QString name; // the local name
    QString text;
    QXmlStreamAttributes attributes;
    // The line where the element starts, cited in refusal messages.
    int line = 0;
    // Children are owned by their parent, so the whole tree is freed with the root.
    std::vector<std::unique_ptr<Element>> children;

    const Element* child(QStringView childName) const
    {
        // Only the first child with that name is returned; use all() for repeated elements.
        for (const auto& c : children)
            if (c->name == childName)
                return c.get();
        return nullptr;
    }
    // The element at a path of child names ("BookgDt/Dt"), or null.
    const Element* at(QStringView path) const
    {
        const Element* e = this;
        // Any missing step along the path gives null.
        for (QStringView part : path.split(u'/')) {
            e = e->child(part);
            if (!e)
                return nullptr;
        }
        return e;
    }
    QString textAt(QStringView path) const
    {
        const Element* e = at(path);
        // A missing element and an empty one both give empty text.
        return e ? e->text.trimmed() : QString();
    }
    std::vector<const Element*> all(QStringView childName) const
    {
        std::vector<const Element*> found;
        for (const auto& c : children)
            if (c->name == childName)
                found.push_back(c.get());
        return found;
    }
};

// Builds the tree with a stack of open elements: each start element is attached to the innermost
// open one, and the root's namespace URI is passed back through namespaceUri.
std::unique_ptr<Element> parseXml(const QByteArray& xml, QString& namespaceUri)
{
    QXmlStreamReader reader(xml);
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    // The reader also reaches its end when it meets an error, so malformed input leaves the loop
    // and is reported after it.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto element = std::make_unique<Element>();
            element->name = reader.name().toString();
            element->attributes = reader.attributes();
            element->line = int(reader.lineNumber());
            Element* raw = element.get();
            if (open.empty()) {
                namespaceUri = reader.namespaceUri().toString();
                root = std::move(element);
            } else {
                open.back()->children.push_back(std::move(element));
            }
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Character data goes only to the innermost open element, so a parent's text holds
            // just the text directly inside it, including the blanks between children.
            if (!open.empty())
                open.back()->text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throw Error(QStringLiteral("A kivonat nem olvasható: hibás XML a(z) %1. sorban (%2).")
                        .arg(reader.lineNumber())
                        .arg(reader.errorString()));
    // A document without any element produces no error from the reader, so this is checked
    // separately.
    if (!root)
        throw Error(QStringLiteral("A kivonat üres."));
    return root;
}

[[noreturn]] void refuseElement(const Element& e, const QString& what)
{
    throw Error(QStringLiteral("A kivonat %1. sorában a(z) %2 elem %3.").arg(e.line).arg(e.name, what));
}

qint64 elementAmount(const Element& amount)
{
    const QString text = amount.text.trimmed();
    // XML amounts have a decimal point and no grouping
    static const QRegularExpression plain(QStringLiteral("^\\d{1,15}(\\.\\d{1,5})?$"));
    if (!plain.match(text).hasMatch())
        refuseElement(amount, QStringLiteral("összege nem olvasható: „%1”").arg(text));
    // Decimals beyond two must be zeros for ReadHungarianAmount to accept them: "1250.50" gives
    // 125050 cents, "1.23456" is refused.
    const auto cents = ReadHungarianAmount(text);
    if (!cents)
        refuseElement(amount, QStringLiteral("összege nem olvasható: „%1”").arg(text));
    return *cents;
}

QDate elementDate(const Element& entry)
{
    const Element* booked = entry.child(u"BookgDt");
    if (!booked)
        refuseElement(entry, QStringLiteral("könyvelési dátuma hiányzik"));
    QString text = booked->textAt(u"Dt");
    // Without Dt the date part of DtTm is taken: "2026-03-15T10:00:00" gives "2026-03-15".
    if (text.isEmpty())
        text = booked->textAt(u"DtTm").left(10);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        refuseElement(*booked, QStringLiteral("dátuma nem olvasható: „%1”").arg(text));
    return date;
}

// The party's name: directly under it (up to version 7) or under Pty (version 8).
QString partyName(const Element* party)
{
    if (!party)
        return {};
    // A name directly under the party takes precedence over one under Pty.
    const QString direct = party->textAt(u"Nm");
    return direct.isEmpty() ? party->textAt(u"Pty/Nm") : direct;
}

QString accountOf(const Element* account)
{
    if (!account)
        return {};
    // The IBAN is preferred; otherwise the other identifier is used, and both are normalized.
    const QString iban = account->textAt(u"Id/IBAN");
    return NormalizedAccount(iban.isEmpty() ? account->textAt(u"Id/Othr/Id") : iban);
}

QString remittance(const Element* info)
{
    if (!info)
        return {};
    // Unstructured lines come first, then each structured block's creditor reference and
    // additional text, each with its blanks collapsed; empty parts are dropped before joining with
    // single spaces.
    QStringList parts;
    for (const Element* text : info->all(u"Ustrd"))
        parts << text->text.simplified();
    for (const Element* structured : info->all(u"Strd")) {
        for (QStringView path : {u"CdtrRefInf/Ref", u"AddtlRmtInf"}) {
            const QString t = structured->textAt(path);
            if (!t.isEmpty())
                parts << t.simplified();
        }
    }
    parts.removeAll(QString());
    return parts.join(u' ');
}

void addEntry(BankStatement& statement, BankEntry entry)
{
    // Only credits in the club currency are kept for booking; debits and other currencies go to
    // skipped.
    if (entry.credit && entry.currency == kClubCurrency)
        statement.credits.append(std::move(entry));
    else
        statement.skipped.append(std::move(entry));
}

} // namespace

bool LooksLikeXml(const QByteArray& bytes)
{
    // Only the first 64 bytes are looked at, after trimming: a "<" at the start, or one right
    // after a UTF-8 byte order mark.
    const QByteArray start = bytes.left(64).trimmed();
    return start.startsWith('<') || start.startsWith("\xEF\xBB\xBF<");
}

BankStatement ReadCamt053(const QByteArray& xml)
{
    QString ns;
    const std::unique_ptr<Element> root = parseXml(xml, ns);
    // Accepts the statement namespace versions 02 to 08 only, and only with the root element
    // Document.
    static const QRegularExpression known(
        QStringLiteral("^urn:iso:std:iso:20022:tech:xsd:camt\\.053\\.001\\.0([2-8])$"));
    if (root->name != u"Document" || !known.match(ns).hasMatch())
        throw Error(QStringLiteral("Ismeretlen kivonat formátum: %1 (camt.053.001.02–08 olvasható).")
                        .arg(ns.isEmpty() ? root->name : ns));
    const Element* body = root->child(u"BkToCstmrStmt");
    if (!body)
        refuseElement(*root, QStringLiteral("nem tartalmaz BkToCstmrStmt elemet"));
    BankStatement statement;
    const std::vector<const Element*> statements = body->all(u"Stmt");
    if (statements.empty())
        refuseElement(*body, QStringLiteral("nem tartalmaz Stmt elemet"));
    for (const Element* stmt : statements) {
        // The statement id comes from the first Stmt whose Id is not empty.
        if (statement.id.isEmpty())
            statement.id = stmt->textAt(u"Id");
        for (const Element* entry : stmt->all(u"Ntry")) {
            const Element* amount = entry->child(u"Amt");
            if (!amount)
                refuseElement(*entry, QStringLiteral("összege hiányzik"));
            const QString sign = entry->textAt(u"CdtDbtInd");
            // A missing indicator is refused as well, since it gives empty text.
            if (sign != u"CRDT" && sign != u"DBIT")
                refuseElement(*entry, QStringLiteral("jelzése (CdtDbtInd) nem olvasható: „%1”").arg(sign));
            BankEntry base;
            base.booked = elementDate(*entry);
            base.cents = elementAmount(*amount);
            base.currency = amount->attributes.value(QLatin1String("Ccy")).toString();
            base.credit = sign == u"CRDT";
            // The bank's own reference is preferred over the entry reference.
            base.reference = entry->textAt(u"AcctSvcrRef");
            if (base.reference.isEmpty())
                base.reference = entry->textAt(u"NtryRef");
            base.line = entry->line;

            std::vector<const Element*> transactions;
            // Transactions of every details block are gathered in document order, so a batch
            // spread over several blocks is numbered continuously.
            for (const Element* details : entry->all(u"NtryDtls"))
                for (const Element* tx : details->all(u"TxDtls"))
                    transactions.push_back(tx);
            // An entry without transaction details becomes one entry with its own amount, and then
            // it must carry a reference.
            if (transactions.empty()) {
                if (base.reference.isEmpty())
                    refuseElement(*entry, QStringLiteral("hivatkozása (AcctSvcrRef, NtryRef) hiányzik"));
                addEntry(statement, std::move(base));
                continue;
            }
            int index = 0;
            for (const Element* tx : transactions) {
                ++index;
                // Each transaction starts as a copy of its entry, taking the entry's date, amount,
                // currency, sign and reference unless it has its own.
                BankEntry e = base;
                e.line = tx->line;
                // a batch's transactions carry their own amounts
                const Element* txAmount = tx->at(u"AmtDtls/TxAmt/Amt");
                // TxAmt under AmtDtls is preferred, then the transaction's direct Amt; without
                // either, a lone transaction keeps the entry amount, but in a batch it is refused.
                if (!txAmount)
                    txAmount = tx->child(u"Amt");
                if (txAmount) {
                    e.cents = elementAmount(*txAmount);
                    e.currency = txAmount->attributes.value(QLatin1String("Ccy")).toString();
                } else if (transactions.size() > 1) {
                    refuseElement(*tx, QStringLiteral("összege hiányzik (csoportos tétel)"));
                }
                const QString txSign = tx->textAt(u"CdtDbtInd");
                // A transaction's own indicator overrides the entry's.
                if (!txSign.isEmpty())
                    e.credit = txSign == u"CRDT";
                QString reference = tx->textAt(u"Refs/AcctSvcrRef");
                // Reference order: the transaction's own bank reference; in a batch, the entry
                // reference with the position, e.g. "REF1/2" for the second; the entry reference;
                // the end-to-end id; otherwise refusal.
                if (reference.isEmpty() && transactions.size() > 1 && !base.reference.isEmpty())
                    reference = QStringLiteral("%1/%2").arg(base.reference).arg(index);
                if (reference.isEmpty())
                    reference = base.reference;
                if (reference.isEmpty())
                    reference = tx->textAt(u"Refs/EndToEndId");
                if (reference.isEmpty())
                    refuseElement(*tx, QStringLiteral("hivatkozása hiányzik"));
                e.reference = reference;
                const Element* parties = tx->child(u"RltdPties");
                if (parties) {
                    // For a credit the payer is the debtor; for a debit the fields are overwritten
                    // with the creditor, the other party of the payment.
                    e.payerName = partyName(parties->child(u"Dbtr"));
                    e.payerAccount = accountOf(parties->child(u"DbtrAcct"));
                    if (!e.credit) {
                        e.payerName = partyName(parties->child(u"Cdtr"));
                        e.payerAccount = accountOf(parties->child(u"CdtrAcct"));
                    }
                }
                // Without related parties the name and account stay empty, while the message is
                // still read.
                e.message = remittance(tx->child(u"RmtInf"));
                addEntry(statement, std::move(e));
            }
        }
    }
    return statement;
}

QStringList SplitDelimitedLine(const QString& line, QChar delimiter)
{
    // Splits one line like CSV: a quote toggles quoted mode, a doubled quote inside quotes is one
    // quote, and the delimiter splits only outside quotes; `a;"b;c";"x""y"` gives a, b;c and x"y.
    QStringList items;
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    item += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                item += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == delimiter) {
            // Items are trimmed after unquoting, so blanks inside quotes at either end are lost as
            // well.
            items << item.trimmed();
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item is always added, so an empty line gives one empty item and a closing delimiter
    // gives an empty last item.
    items << item.trimmed();
    return items;
}

QStringList FirstLines(const QByteArray& bytes, int count)
{
    QStringList lines = DecodeImportText(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Trailing blank lines are dropped before taking the first `count` lines; fewer are returned
    // when the text is shorter.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.mid(0, count);
}

BankStatement ReadDelimitedStatement(const QByteArray& bytes, const BankColumnMapping& mapping,
                                     const QString& statementId)
{
    // Columns are numbered from 1, and 0 means absent; the date and the amount column must both be
    // present.
    if (mapping.dateColumn <= 0 || mapping.amountColumn <= 0)
        throw Error(
            QStringLiteral("A(z) „%1” oszlopkiosztásában a dátum és az összeg oszlopa kötelező.").arg(mapping.bank));
    BankStatement statement;
    statement.id = statementId;
    const QStringList lines = DecodeImportText(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Counts each content key so that identical lines get made references that differ from each
    // other.
    QHash<QString, int> seen; // made references: the same content twice in a file counts on
    for (int i = mapping.headerLines; i < lines.size(); ++i) {
        // Numbers lines from 1 as in the file, with header and blank lines still counted.
        const int lineNumber = i + 1;
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList items = SplitDelimitedLine(lines[i], mapping.delimiter);
        const auto item = [&](int column) {
            // An absent (0) or missing column gives empty text, so optional fields just stay
            // empty.
            return column > 0 && column <= items.size() ? items[column - 1] : QString();
        };
        const auto refuse = [&](const QString& what) {
            throw Error(QStringLiteral("A kivonat %1. sora nem olvasható: %2").arg(lineNumber).arg(what));
        };
        for (int column : {mapping.dateColumn, mapping.amountColumn})
            if (column > items.size())
                refuse(QStringLiteral("%1 tétele van, a(z) %2. oszlop hiányzik (rossz elválasztó vagy "
                                      "oszlopkiosztás?).")
                           .arg(items.size())
                           .arg(column));
        BankEntry e;
        e.line = lineNumber;
        e.booked = ReadStatementDate(item(mapping.dateColumn));
        if (!e.booked.isValid())
            refuse(QStringLiteral("a dátum („%1”) nem dátum.").arg(item(mapping.dateColumn)));
        const auto cents = ReadHungarianAmount(item(mapping.amountColumn));
        if (!cents)
            refuse(QStringLiteral("az összeg („%1”) nem olvasható.").arg(item(mapping.amountColumn)));
        // The sign decides the direction, with zero counted as a credit; the amount itself is
        // stored without sign.
        e.credit = *cents >= 0;
        e.cents = e.credit ? *cents : -*cents;
        // Without a currency column the club currency is assumed; a "FT" given in the column is
        // mapped to it as well.
        e.currency = mapping.currencyColumn > 0 ? item(mapping.currencyColumn).toUpper() : kClubCurrency;
        if (e.currency == u"FT")
            e.currency = kClubCurrency;
        e.payerName = item(mapping.nameColumn).simplified();
        e.payerAccount = NormalizedAccount(item(mapping.accountColumn));
        e.message = item(mapping.messageColumn).simplified();
        e.reference = item(mapping.referenceColumn);
        if (e.reference.isEmpty()) {
            // The made reference hashes date, signed cents, account, name and message, joined by
            // the unit separator, plus the occurrence number; the result is "K" and the first 20
            // hex digits of SHA-1. Reading the same file again repeats the references, and the
            // second identical line differs from the first.
            const QString content = QStringList{e.booked.toString(Qt::ISODate), QString::number(*cents), e.payerAccount,
                                                e.payerName, e.message}
                                        .join(u'\x1f');
            const int occurrence = ++seen[content];
            const QByteArray hash = QCryptographicHash::hash((content + QString::number(occurrence)).toUtf8(),
                                                             QCryptographicHash::Sha1);
            e.reference = QStringLiteral("K") + QString::fromLatin1(hash.toHex().left(20));
        }
        addEntry(statement, std::move(e));
    }
    return statement;
}

std::optional<qint64> ReadHungarianAmount(const QString& text)
{
    QString t;
    // All blanks, including the narrow no-break space used as a thousands mark, are removed first.
    for (QChar c : text)
        if (!c.isSpace() && c != QChar(0x202f))
            t += c;
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return std::nullopt;
    QString whole = t;
    QString fraction;
    const qsizetype comma = t.lastIndexOf(u',');
    const qsizetype point = t.lastIndexOf(u'.');
    if (comma >= 0) {
        // decimal comma; points group the thousands
        whole = t.left(comma).remove(u'.');
        fraction = t.mid(comma + 1);
    } else if (point >= 0 && t.count(u'.') == 1 && t.size() - point - 1 != 3) {
        whole = t.left(point);
        fraction = t.mid(point + 1);
    } else if (point >= 0) {
        // "12.500" or "1.250.000": points group the thousands
        static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
        if (!grouped.match(t).hasMatch())
            return std::nullopt;
        whole = t.remove(u'.');
    }
    // The whole part needs 1 to 15 digits; the fraction may have up to two digits followed only by
    // zeros: "12,500" gives 1250 cents, "12,505" is refused, "12," gives 1200.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,15}$"));
    static const QRegularExpression fractionDigits(QStringLiteral("^\\d{0,2}0*$"));
    if (!digits.match(whole).hasMatch() || (!fraction.isEmpty() && !fractionDigits.match(fraction).hasMatch()))
        return std::nullopt;
    qint64 cents = whole.toLongLong() * 100;
    // The fraction is padded to two digits: "5" becomes 50 hundredths.
    const QString hundredths = (fraction + QStringLiteral("00")).left(2);
    cents += hundredths.toInt();
    return negative ? -cents : cents;
}

QDate ReadStatementDate(const QString& text)
{
    QString t = text.trimmed();
    // Blanks are removed, and one closing point is dropped so that "2026. 03. 15." reads as
    // "2026.03.15".
    t.remove(u' ');
    if (t.endsWith(u'.'))
        t.chop(1);
    // Year-first forms with ".", "-" or "/" and two-digit month and day, then day first with
    // points.
    for (const QString& format : {QStringLiteral("yyyy.MM.dd"), QStringLiteral("yyyy-MM-dd"),
                                  QStringLiteral("yyyy/MM/dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    // a date with a time after it ("2026-03-15T10:00:00", "2026.03.15 10:00")
    if (t.size() > 10)
        return ReadStatementDate(text.trimmed().left(10));
    return {};
}

QString NormalizedAccount(const QString& account)
{
    // Blanks and hyphens are removed and letters upper-cased: "hu12 1177-3016" gives
    // "HU1211773016".
    QString out;
    for (QChar c : account)
        if (!c.isSpace() && c != u'-')
            out += c.toUpper();
    return out;
}

QList<BankColumnMapping> StoredColumnMappings(Database& db)
{
    Query q(db);
    q.setSql(QStringLiteral("SELECT bank, elvalaszto, fejlec, datum, osszeg, penznem, nev, szamlaszam, "
                            "kozlemeny, hivatkozas FROM bankoszlop ORDER BY bank COLLATE HUNGARIAN"));
    q.open();
    QList<BankColumnMapping> mappings;
    for (int row = 0; row < q.recordCount(); ++row) {
        // A null column reads as 0, meaning absent.
        const auto number = [&](int field) { return q.field(field).valueAt(row).toInt(); };
        BankColumnMapping m;
        m.bank = q.field(0).valueAt(row).toString();
        const QString delimiter = q.field(1).valueAt(row).toString();
        // Only the first character of the stored delimiter is used; an empty one means ";".
        m.delimiter = delimiter.isEmpty() ? QChar(u';') : delimiter[0];
        m.headerLines = number(2);
        m.dateColumn = number(3);
        m.amountColumn = number(4);
        m.currencyColumn = number(5);
        m.nameColumn = number(6);
        m.accountColumn = number(7);
        m.messageColumn = number(8);
        m.referenceColumn = number(9);
        mappings << m;
    }
    return mappings;
}

void StoreColumnMapping(Database& db, const BankColumnMapping& m)
{
    // The trimmed bank name is the key, so a name of blanks only is refused.
    if (m.bank.trimmed().isEmpty())
        throw Error(QStringLiteral("Adja meg a bank nevét, amely alatt az oszlopkiosztás megmarad!"));
    // The old row of that bank is deleted and the new one inserted in one write transaction,
    // committed only after both statements ran.
    Database::WriteTransaction transaction(db);
    db.exec(QStringLiteral("DELETE FROM bankoszlop WHERE bank = :b"), {{QStringLiteral("b"), m.bank.trimmed()}});
    db.exec(QStringLiteral("INSERT INTO bankoszlop (bank, elvalaszto, fejlec, datum, osszeg, penznem, nev, "
                           "szamlaszam, kozlemeny, hivatkozas) VALUES (:b, :e, :f, :d, :o, :p, :n, :s, :k, :h)"),
            {{QStringLiteral("b"), m.bank.trimmed()},
             {QStringLiteral("e"), QString(m.delimiter)},
             {QStringLiteral("f"), m.headerLines},
             {QStringLiteral("d"), m.dateColumn},
             {QStringLiteral("o"), m.amountColumn},
             {QStringLiteral("p"), m.currencyColumn},
             {QStringLiteral("n"), m.nameColumn},
             {QStringLiteral("s"), m.accountColumn},
             {QStringLiteral("k"), m.messageColumn},
             {QStringLiteral("h"), m.referenceColumn}});
    transaction.commit();
}

QString FormatCents(qint64 cents)
{
    // Whole amounts use the pattern without decimals, others show two places: 125050 cents is
    // formatted from 1250.5.
    const bool whole = cents % 100 == 0;
    return formatNumber(double(cents) / 100.0,
                        whole ? QStringLiteral("### ### ##0") : QStringLiteral("### ### ##0.00"));
}

} // namespace zv
