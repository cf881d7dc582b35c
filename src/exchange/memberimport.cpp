// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/memberimport.h"

#include "base/codepage.h"
#include "base/error.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/statement.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace zv {

namespace {

// The table the members are inserted into; ImportMembers also takes its column list from here to
// match each import field by name.
const QString kMemberTable = QStringLiteral("ugyfel");

// How an item's text becomes a value before the field's own conversion: Text is kept as it is,
// Number and Date go through the loose readers in itemValue.
enum class Item { Text, Number, Date };

struct ImportField {
    const char* name;
    Item kind;
};

// One entry per item position, in the order the items stand on a line. Each name must be a column
// of the member table, else ImportMembers throws before anything is stored.
constexpr ImportField kFields[kImportItems] = {
    {"Ugyfel_nev", Item::Text}, {"Sorszam", Item::Number},     {"Tipus", Item::Number},  {"Szulhely", Item::Text},
    {"Dat_szul", Item::Date},   {"Telefon", Item::Text},       {"Cim_irsz", Item::Text}, {"Cim_varos", Item::Text},
    {"Cim_cim", Item::Text},    {"Szigszam", Item::Text},      {"Dat_tag", Item::Date},  {"Dat_belep", Item::Date},
    {"Dat_kilep", Item::Date},  {"anya", Item::Text},          {"Mobil", Item::Text},    {"Fax", Item::Text},
    {"Emil", Item::Text},       {"Szakosztaly", Item::Number},
};

// Blanks and control characters off both ends.
QString trimItem(QStringView item)
{
    // Scans inward from both ends past every code unit at or below 0x20, so " \tAnna \r" gives
    // "Anna". A line of only such characters gives an empty text, which is how ImportMembers tells
    // a blank line.
    qsizetype start = 0;
    qsizetype end = item.size();
    while (start < end && item[start].unicode() <= 0x20)
        ++start;
    while (end > start && item[end - 1].unicode() <= 0x20)
        --end;
    return item.mid(start, end - start).toString();
}

QVariant itemValue(Item kind, const QString& item)
{
    switch (kind) {
    case Item::Number:
        return TextToIntLoose(item);
    case Item::Date: {
        const QDate d = TextToDateLoose(item);
        // ZeroDate is what the loose reader gives for an empty or unreadable text; it becomes a
        // null variant so the field stores no date.
        return d == ZeroDate() ? QVariant() : QVariant(d);
    }
    case Item::Text:
        break;
    }
    return item;
}

} // namespace

QString DecodeImportText(const QByteArray& bytes)
{
    QString text;
    // Only a byte-order mark selects UTF-16; the two mark bytes are cut off before decoding so
    // they never reach the text.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(bytes.mid(2));
        // An odd byte count leaves half a character at the end; it is refused like a decoding
        // error, so a cut-off file is never partly read.
        if (utf16.hasError() || bytes.size() % 2 != 0)
            throw Error(QStringLiteral("A fájl nem olvasható UTF-16 szövegként (csonka vagy hibás bájtok). Semmi sem "
                                       "került betöltésre."));
    } else {
        // Without a mark, strict UTF-8 is tried first; any invalid sequence sends the whole file
        // to code page 1250 instead, and a leading U+FEFF from a UTF-8 mark is dropped.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = FromCp1250(bytes);
        else if (text.startsWith(QChar(0xfeff)))
            text = text.mid(1);
    }
    // A text file holds no control characters but tab and line ends; anything else (a NUL, the
    // bytes of a picture or a program) means the file is not text, and the whole of it is refused
    // rather than read up to where an editor would cut it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // C0 controls other than tab, LF and CR count as not text, and so do DEL and the C1 range
        // 0x80 to 0x9f.
        const bool control = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c <= 0x9f);
        if (!control)
            continue;
        const qsizetype line = text.left(i).count(QLatin1Char('\n')) + 1;
        throw Error(QStringLiteral("A fájl %1. sora nem szöveges adatot tartalmaz (%2 kódú vezérlőkarakter). "
                                   "A betöltendő fájl 1250-es kódlapú, UTF-8 vagy UTF-16 kódolású szövegfájl "
                                   "lehet. Semmi sem került betöltésre.")
                        .arg(line)
                        .arg(QStringLiteral("0x%1").arg(int(c), 2, 16, QLatin1Char('0'))));
    }
    return text;
}

const QStringList& ImportFieldNames()
{
    // Built once, on the first call, from kFields in item order, and returned by reference.
    static const QStringList names = [] {
        QStringList n;
        for (const ImportField& f : kFields)
            n << QLatin1String(f.name);
        return n;
    }();
    return names;
}

int ImportMembers(Database& db, const QString& text, const Progress& progress)
{
    // Every field is looked up before the transaction starts, so a table lacking one throws
    // without touching the data.
    const TableInfo& info = db.tableInfo(kMemberTable);
    QList<const ColumnInfo*> columns;
    // Key and active flag come first, matching values, which likewise begin with the key and "I";
    // columns[i] then belongs to kFields[i].
    QStringList names{QStringLiteral("Ugyfel"), QStringLiteral("Aktiv")};
    for (const ImportField& f : kFields) {
        const int i = info.columnIndex(QLatin1String(f.name));
        if (i < 0)
            throw Error(QStringLiteral("A tagok táblájában nincs %1 mező.").arg(QLatin1String(f.name)));
        columns << &info.columns[i];
        names << info.columns[i].name;
    }
    // One placeholder per column: 2 + 18 = 20 values bound for each line.
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");

    // Line by line in one transaction: the first line that cannot be stored rolls back the rest.
    Database::WriteTransaction txn(db);
    // The first key comes from NextId once; each stored line then takes the next number within the
    // same transaction.
    int key = db.NextId(kMemberTable, QStringLiteral("Ugyfel"));
    Statement insert(db.handle(),
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(kMemberTable, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    const auto refused = [](int line, const QString& reason) {
        return Error(QStringLiteral("A(z) %1. sor nem tárolható: %2\nEgy tag sem került be; a javított szöveg "
                                    "újra betölthető.")
                         .arg(line)
                         .arg(reason));
    };
    int stored = 0;
    int lineNumber = 0;
    qsizetype start = 0;
    // The "<=" lets an empty last piece be read and skipped; start passes the text's end only
    // after the last line, e.g. "a\n" reads "a", then "" at size, then stops.
    while (start <= text.size()) {
        // the next line, ended by CR LF, CR or LF
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        // CR LF counts as one line end, a lone CR or LF as one each, so "a\r\rb" holds an empty
        // line between "a" and "b".
        start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        if (++lineNumber == 1 || trimItem(line).isEmpty())
            continue;

        QVariantList values{key, QStringLiteral("I")};
        qsizetype itemStart = 0;
        for (int i = 0; i < kImportItems; ++i) {
            QStringView item;
            // Once the items run out, itemStart passes line.size() and each remaining item stays
            // an empty view, so a short line gets empty values; items after the 18th are never
            // read.
            if (itemStart <= line.size()) {
                qsizetype itemEnd = line.indexOf(u';', itemStart);
                if (itemEnd < 0)
                    itemEnd = line.size();
                item = line.mid(itemStart, itemEnd - itemStart);
                itemStart = itemEnd + 1;
            }
            const ColumnInfo& c = *columns[i];
            try {
                // The loose value is fitted to the column's type and size, then turned into what
                // is bound; an Error from either becomes a refusal naming the line.
                const QVariant typed = convertForField(c.type, c.size, itemValue(kFields[i].kind, trimItem(item)),
                                                       c.name);
                values << storedFromTyped(c.type, typed);
            } catch (const Error& e) {
                throw refused(lineNumber, e.message());
            }
        }
        insert.bindAll(values);
        // Any result but done, a busy database included, throws before txn.commit, so the
        // transaction is never committed.
        const int rc = insert.tryStep();
        if (rc != kStepDone)
            throw refused(lineNumber, isBusyCode(rc) ? busyMessage() : insert.errorMessage());
        // Reset lets the same prepared statement be bound and stepped for the next line.
        insert.reset();
        ++key;
        ++stored;
        // The step counts stored members, not lines read.
        progress.setStep(stored);
    }
    txn.commit();
    return stored;
}

} // namespace zv
