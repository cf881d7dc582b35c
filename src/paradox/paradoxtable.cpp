// SPDX-License-Identifier: GPL-3.0-or-later
#include "paradox/paradoxtable.h"

#include "base/codepage.h"
#include "base/error.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstring>

namespace zv {

namespace {

// Day 1 is 0001-01-01 of the proleptic Gregorian calendar; Julian day 1 721 426.
constexpr qint64 kJulianDayOfDayZero = 1721425;
// Milliseconds in one day; a Time value must lie in [0, kMsPerDay) and a Timestamp is split into
// days and milliseconds by it.
constexpr qint64 kMsPerDay = 86400000;
// Size of one block of the memo file; a sub-allocated value must end inside its block.
constexpr int kMemoBlock = 4096;

// Reads one byte as unsigned, so bytes of 0x80 and above do not turn negative when widened.
quint8 u8(QByteArrayView d, qsizetype at)
{
    return quint8(d[at]);
}

// Little-endian 16-bit read; each byte is made unsigned before shifting so the sign of char cannot
// spread into the high bits.
quint16 le16(const char* p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 le32(const char* p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
           | quint32(quint8(p[3])) << 24;
}

bool allZero(const char* p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

// Integers are big-endian with the sign bit inverted, so all-zero bytes mean blank.
qint64 storedInteger(const char* p, int n)
{
    // Flipping the top bit of the first byte undoes the stored sign inversion; the remaining bytes
    // are shifted in big-endian order.
    quint64 v = quint8(p[0]) ^ 0x80u;
    for (int i = 1; i < n; ++i)
        v = v << 8 | quint8(p[i]);
    // Shifting left and then arithmetically right sign-extends an n-byte value. Example for n = 2:
    // bytes 0x7F 0xFF become 0xFFFF, and shifting by 48 gives -1; bytes 0x80 0x05 give 5.
    const int unused = 64 - 8 * n;
    return qint64(v << unused) >> unused;
}

// Doubles: big-endian; non-negative values have the top bit set, negative ones every bit inverted.
double storedDouble(const char* p)
{
    quint8 b[8];
    std::memcpy(b, p, 8);
    // Example: 1.0 has the bits 0x3FF0… and is stored as 0xBFF0…, so clearing the top bit restores
    // it; -1.0 (0xBFF0…) is stored fully inverted as 0x400F…, so its top bit is clear and
    // inverting every byte restores it.
    if (b[0] & 0x80) {
        b[0] &= 0x7F;
    } else {
        for (quint8& x : b)
            x = quint8(~x);
    }
    quint64 bits = 0;
    for (quint8 x : b)
        bits = bits << 8 | x;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

QDate dateOfDay(qint64 day)
{
    // Adding the Julian day of day zero maps stored day 1 to Julian day 1 721 426, the first day
    // of the calendar.
    return QDate::fromJulianDay(day + kJulianDayOfDayZero);
}

QString bcdText(const char* p, int decimals)
{
    // The first byte carries the sign (bit 0x80 set means non-negative) and the non-blank flag
    // that isNull tests; the 16 bytes after it hold 32 packed decimal digits, high nibble first.
    const quint8 head = quint8(p[0]);
    const bool negative = !(head & 0x80);
    QString digits;
    digits.reserve(32);
    bool garbage = false;
    for (int i = 0; i < 32; ++i) {
        const quint8 byte = quint8(p[1 + i / 2]);
        int d = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        // Negative numbers store every digit as its nine's-complement in a nibble, so 15 - d
        // restores it.
        if (negative)
            d = 15 - d;
        // digits left over from a converted double are noise: the rest reads as zero
        garbage = garbage || d > 9;
        digits.append(QChar(u'0' + (garbage ? 0 : d)));
    }
    // The last `decimals` digits are the fraction. Example with 2 decimals: digits ending in
    // …012345 give the whole part "123" after the leading zeros are dropped, the fraction "45",
    // and the text "123.45".
    QString whole = digits.left(32 - decimals);
    QString fraction = digits.mid(32 - decimals);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString text = whole;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    // A value whose digits are all zero gets no minus sign, so a negative zero reads "0.00", not
    // "-0.00".
    const bool zero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? u'-' + text : text;
}

// Code pages the sort orders of Central Europe stand for.
int codePageOfSortOrder(const QByteArray& name, quint8 id)
{
    // Names are compared in lower case; the first group of names maps to 852, the second to 1250.
    const QByteArray n = name.toLower();
    if (n == "czech" || n == "polish" || n == "hun852dc" || n == "slovene")
        return 852;
    if (n == "anczech" || n == "anpolish" || n == "anhundc" || n == "ansislov")
        return 1250;
    // The sort order byte is consulted only when the header names no sort order; 0 means none of
    // the known ones, and the caller then uses 1250.
    if (name.isEmpty()) {
        // 0x8F is "polish" (852) and "ancyrr" (1251) alike, so it tells nothing
        if (id == 0x0D || id == 0xB1 || id == 0xFC)
            return 852;
        if (id == 0xDC || id == 0x5E || id == 0xE1 || id == 0x6F)
            return 1250;
    }
    return 0;
}

} // namespace

bool IsKnownParadoxType(quint8 code)
{
    // A code outside the enum's listed values falls through the switch to false.
    switch (ParadoxType(code)) {
    case ParadoxType::Alpha:
    case ParadoxType::Date:
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::Money:
    case ParadoxType::Number:
    case ParadoxType::Logical:
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FormattedMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
    case ParadoxType::Time:
    case ParadoxType::Timestamp:
    case ParadoxType::AutoInc:
    case ParadoxType::Bcd:
    case ParadoxType::Bytes:
        return true;
    }
    return false;
}

bool ParadoxField::isBlob() const
{
    switch (type()) {
    case ParadoxType::Memo:
    case ParadoxType::Binary:
    case ParadoxType::FormattedMemo:
    case ParadoxType::Ole:
    case ParadoxType::Graphic:
        return true;
    default:
        return false;
    }
}

ParadoxTable::ParadoxTable(QByteArrayView records, QByteArrayView memo, const QString& fileName,
                           const QString& memoFileName)
    : m_data(records), m_memo(memo), m_fileName(fileName), m_memoFileName(memoFileName)
{
    // Every check on the header runs here, so a table that has been constructed has fields whose
    // sizes add up to the record size.
    readHeader();
}

void ParadoxTable::damaged(const QString& what) const
{
    // Never returns: every call site relies on this throw to stop reading.
    throw Error(QStringLiteral("A(z) %1 fájl sérült, vagy nem a program korábbi változatának táblája (%2).")
                    .arg(m_fileName, what));
}

void ParadoxTable::readHeader()
{
    const QByteArrayView d = m_data;
    const qsizetype size = d.size();
    // Every fixed header field read below lies inside the first 0x58 bytes, so this check keeps
    // those reads inside the buffer.
    if (size < 0x58)
        damaged(QStringLiteral("a fejléc csonka"));
    const char* h = d.data();
    m_recordSize = le16(h + 0x00);
    m_headerSize = le16(h + 0x02);
    const quint8 fileType = u8(d, 0x04);
    const quint8 blockKiB = u8(d, 0x05);
    m_recordCount = le32(h + 0x06);
    m_fileBlocks = le16(h + 0x0C);
    m_firstBlock = le16(h + 0x0E);
    const int fieldCount = le16(h + 0x21);
    m_keyFields = le16(h + 0x23);
    const quint32 encryption1 = le32(h + 0x25);
    const quint8 sortOrder = u8(d, 0x29);
    m_version = u8(d, 0x39);
    m_autoInc = le32(h + 0x49);
    // Either of the two flag bytes being non-zero marks the table as not closed cleanly.
    m_needsRebuild = u8(d, 0x14) != 0 || u8(d, 0x2A) != 0;

    // Type 0 is a keyed table and type 2 an unkeyed one; other codes up to 8 are refused as index
    // files.
    if (fileType != 0 && fileType != 2) {
        if (fileType <= 8)
            damaged(QStringLiteral("indexfájl, nem adattábla"));
        damaged(QStringLiteral("ismeretlen fájltípus"));
    }
    m_keyed = fileType == 0;
    if (m_version < 3 || m_version > 15)
        damaged(QStringLiteral("ismeretlen változat"));
    if (blockKiB < 1 || blockKiB > 32)
        damaged(QStringLiteral("hibás blokkméret"));
    m_blockSize = blockKiB * 1024;
    // A block starts with a 6-byte header, so at least one record must fit in what is left.
    if (m_recordSize <= 0 || m_recordSize > m_blockSize - 6)
        damaged(QStringLiteral("hibás rekordméret"));
    // The header may not be larger than the bytes at hand, because names are looked up within
    // m_headerSize.
    if (m_headerSize < 0x58 || m_headerSize > size)
        damaged(QStringLiteral("a fejléc csonka"));
    if (fieldCount < 1 || fieldCount > 1024 || m_keyFields > fieldCount)
        damaged(QStringLiteral("hibás mezőszám"));

    const bool extended = m_version >= 5;
    int codePage = 0;
    if (extended) {
        if (m_headerSize < 0x78)
            damaged(QStringLiteral("a fejléc csonka"));
        const quint32 encryption2 = le32(h + 0x5C);
        // From version 5 on, a table is refused as encrypted only when both words show encryption;
        // before that, any non-zero first word is enough.
        if (encryption1 == 0xFF00FF00u && encryption2 != 0)
            throw Error(
                QStringLiteral("A(z) %1 tábla jelszóval védett (titkosított), ezért nem olvasható.").arg(m_fileName));
        // Only the extended header carries a code page; older tables fall back on the sort order
        // below.
        codePage = le16(h + 0x6A);
    } else if (encryption1 != 0) {
        throw Error(
            QStringLiteral("A(z) %1 tábla jelszóval védett (titkosított), ezért nem olvasható.").arg(m_fileName));
    }

    // The variable part: field types and sizes, pointers, the table name, the field names.
    const qsizetype start = extended ? 0x78 : 0x58;
    const qsizetype nameLength = m_version >= 12 ? 261 : 79;
    // The table name comes after 2 bytes per field (type and size), 4 bytes, and 4 bytes per
    // field.
    const qsizetype tableNameAt = start + 2 * fieldCount + 4 + 4 * qsizetype(fieldCount);
    qsizetype at = tableNameAt + nameLength;
    if (at > m_headerSize)
        damaged(QStringLiteral("a fejléc csonka"));
    const auto cString = [&](qsizetype from) {
        // The search is limited to the header, so a field name without its terminating NUL cannot
        // run into the data blocks.
        const qsizetype end = d.sliced(0, m_headerSize).indexOf('\0', from);
        return end < 0 ? QByteArrayView() : d.sliced(from, end - from);
    };
    {
        const QByteArrayView name = d.sliced(tableNameAt, nameLength);
        const qsizetype nul = name.indexOf('\0');
        m_headerName = QString::fromLatin1(nul < 0 ? name : name.first(nul));
    }
    QList<QByteArray> rawNames;
    for (int i = 0; i < fieldCount; ++i) {
        // Each name must start inside the header and end with a NUL inside it; otherwise cString
        // would return an empty view.
        if (at >= m_headerSize || d.sliced(0, m_headerSize).indexOf('\0', at) < 0)
            damaged(QStringLiteral("a mezőnevek csonkák"));
        const QByteArrayView name = cString(at);
        rawNames << name.toByteArray();
        at += name.size() + 1;
    }
    QByteArray sortOrderName;
    if (extended) {
        // The extended header has 2 more bytes per field after the names, and the sort order name
        // follows them; it stays empty if it is not NUL-terminated inside the header.
        at += 2 * qsizetype(fieldCount);
        if (at < m_headerSize && d.sliced(0, m_headerSize).indexOf('\0', at) >= 0)
            sortOrderName = cString(at).toByteArray();
    }

    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        ParadoxField f;
        f.typeCode = u8(d, start + 2 * i);
        const int stored = u8(d, start + 2 * i + 1);
        // A BCD field always takes 17 bytes (the head byte and 16 digit bytes), and its descriptor
        // byte gives the number of decimals, not the size.
        if (f.type() == ParadoxType::Bcd) {
            f.size = 17;
            f.decimals = stored;
            if (stored > 32)
                damaged(QStringLiteral("hibás mezőleírás"));
        } else {
            f.size = stored;
            // A blob field needs at least its 10-byte reference; any bytes before it hold the
            // start of the value inline.
            const int least = f.isBlob() ? 10 : 1;
            if (f.size < least)
                damaged(QStringLiteral("hibás mezőleírás"));
            const int fixed = f.type() == ParadoxType::Date || f.type() == ParadoxType::Long
                                      || f.type() == ParadoxType::Time || f.type() == ParadoxType::AutoInc
                                  ? 4
                              : f.type() == ParadoxType::Short ? 2
                              : f.type() == ParadoxType::Number || f.type() == ParadoxType::Money
                                      || f.type() == ParadoxType::Timestamp
                                  ? 8
                              : f.type() == ParadoxType::Logical ? 1
                                                                 : 0;
            // Fixed-width types must match their width exactly, because the readers in
            // ParadoxCursor read that many bytes.
            if (fixed && f.size != fixed)
                damaged(QStringLiteral("hibás mezőleírás"));
        }
        f.offset = offset;
        offset += f.size;
        m_fields << f;
    }
    // Offsets are laid out back to back, so this check ensures that no field reaches past the end
    // of the record.
    if (offset != m_recordSize)
        damaged(QStringLiteral("a mezők mérete nem egyezik a rekordmérettel"));
    for (int i = 0; i < fieldCount; ++i)
        m_fields[i].name = QString::fromLatin1(rawNames[i]); // decoded again below

    if (codePage == 0)
        codePage = codePageOfSortOrder(sortOrderName, sortOrder);
    // The code page comes from the header first, then from the sort order, and is 1250 when
    // neither gives one.
    m_codePage = codePage == 0 ? 1250 : codePage;
    for (int i = 0; i < fieldCount; ++i)
        m_fields[i].name = FromCodePage(m_codePage, rawNames[i]);
    // The raw names are kept in field order so that setCodePage can decode them again.
    m_rawNames = rawNames;
}

void ParadoxTable::setCodePage(int codePage)
{
    m_codePage = codePage;
    // Only the names are decoded again here; field values are decoded through decode() at read
    // time, so they follow the new code page too.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i].name = FromCodePage(m_codePage, m_rawNames[i]);
}

int ParadoxTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // With duplicate names, the first match wins.
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ParadoxTable::decode(QByteArrayView bytes) const
{
    return FromCodePage(m_codePage, bytes.toByteArray());
}

qint64 ParadoxTable::countRecords() const
{
    // A separate cursor is used, so any cursor the caller is walking is not moved; a damaged chain
    // throws rather than giving a partial count.
    ParadoxCursor c(*this);
    while (c.next()) {}
    return c.position();
}

ParadoxCursor::ParadoxCursor(const ParadoxTable& table)
    : m_table(table), m_visited(65536, '\0'), m_nextBlock(table.m_firstBlock)
{
}

bool ParadoxCursor::enterBlock(int block)
{
    const ParadoxTable& t = m_table;
    // A block reached a second time means the chain loops; without this check next() would never
    // end.
    if (m_visited[block])
        t.damaged(QStringLiteral("a blokklánc körbe fut"));
    m_visited[block] = 1;
    // Block numbers start at 1 and the blocks follow the header directly.
    const qint64 start = t.m_headerSize + qint64(block - 1) * t.m_blockSize;
    if (start + 6 > t.m_data.size())
        t.damaged(QStringLiteral("a fájl vége hiányzik"));
    const char* p = t.m_data.data() + start;
    const int next = le16(p);
    // The offset of the last record is signed; -recordSize marks an empty block. Example: with
    // 20-byte records, an offset of 40 gives 3 records and -20 gives 0.
    const int lastOffset = qint16(le16(p + 4));
    const int rs = t.m_recordSize;
    if (lastOffset < -rs || lastOffset % rs != 0 || lastOffset > t.m_blockSize - 6 - rs)
        t.damaged(QStringLiteral("hibás adatblokk: %1.").arg(block));
    const int count = lastOffset / rs + 1;
    // the last block may end on disk right after its records
    if (start + 6 + qint64(count) * rs > t.m_data.size())
        t.damaged(QStringLiteral("a fájl vége hiányzik"));
    m_nextBlock = next;
    m_inBlock = count;
    // The pointer starts one record before the first, so the first next() steps onto it.
    m_record = p + 6 - rs;
    return count > 0;
}

bool ParadoxCursor::next()
{
    // Empty blocks are skipped in a loop; a `next` value of 0 ends the chain.
    while (m_inBlock == 0) {
        if (m_nextBlock == 0)
            return false;
        enterBlock(m_nextBlock);
    }
    m_record += m_table.m_recordSize;
    --m_inBlock;
    ++m_read;
    return true;
}

bool ParadoxCursor::isNull(int field) const
{
    const ParadoxField& f = m_table.m_fields[field];
    const char* p = m_record + f.offset;
    switch (f.type()) {
    case ParadoxType::Alpha:
        // Alpha is blank when its first byte is 0, BCD when its 0x40 flag is clear, and a blob
        // when its stored length is 0; every other type is blank only when all its bytes are zero,
        // and the inverted sign bit keeps a stored zero from being all zero.
        return p[0] == 0;
    case ParadoxType::Bcd:
        return !(quint8(p[0]) & 0x40);
    default:
        if (f.isBlob())
            return le32(p + f.size - 10 + 4) == 0;
        return allZero(p, f.size);
    }
}

bool ParadoxCursor::inMissingMemoFile(int field) const
{
    const ParadoxField& f = m_table.m_fields[field];
    if (!f.isBlob() || !m_table.m_memo.isEmpty())
        return false;
    const int leader = f.size - 10;
    // A length greater than the inline leader means the value is stored in the memo file.
    return le32(m_record + f.offset + leader + 4) > quint32(leader);
}

QByteArray ParadoxCursor::blob(int field) const
{
    const ParadoxTable& t = m_table;
    const ParadoxField& f = t.m_fields[field];
    const char* p = m_record + f.offset;
    // The last 10 bytes of the field hold the reference (4 bytes) and the length (4 bytes); the
    // leader before them holds short values whole.
    const int leader = f.size - 10;
    const quint32 reference = le32(p + leader);
    const quint32 length = le32(p + leader + 4);
    if (length == 0)
        return {};
    if (length <= quint32(leader))
        return QByteArray(p, length);

    const auto bad = [&](const QString& what) {
        throw Error(QStringLiteral("A(z) %1 fájl sérült: a(z) %2 tábla %3 mezőjének értéke nem olvasható (%4).")
                        .arg(t.m_memoFileName.isEmpty() ? t.m_fileName : t.m_memoFileName, t.m_fileName, f.name, what));
    };
    if (t.m_memo.isEmpty()) {
        throw Error(QStringLiteral("A(z) %1 tábla mellől hiányzik a jegyzetfájl (.MB), ezért a(z) %2 mező "
                                   "hosszú értékei nem olvashatók.")
                        .arg(t.m_fileName, f.name));
    }
    const QByteArrayView mb = t.m_memo;
    // The low byte of the reference selects the slot and the rest is the byte offset of the memo
    // block; offset 0 is refused.
    const qint64 block = reference & 0xFFFFFF00u;
    const int index = int(reference & 0xFF);
    if (block == 0 || block + 12 > mb.size())
        bad(QStringLiteral("a hivatkozás a fájlon kívülre mutat"));
    const quint8 type = quint8(mb[block]);
    // Slot 0xFF marks a block holding one value, with its length repeated at +3 and its data from
    // +9.
    if (index == 0xFF) {
        if (type != 2 || le32(mb.data() + block + 3) != length)
            bad(QStringLiteral("hibás blokk"));
        if (block + 9 + qint64(length) > mb.size())
            bad(QStringLiteral("a fájl vége hiányzik"));
        return QByteArray(mb.data() + block + 9, length);
    }
    if (index >= 64 || type != 3)
        bad(QStringLiteral("hibás blokk"));
    // Otherwise the block is shared: up to 64 slot entries of 5 bytes each start at +12.
    const qint64 slot = block + 12 + 5 * index;
    if (slot + 5 > mb.size())
        bad(QStringLiteral("a fájl vége hiányzik"));
    const int chunkOffset = quint8(mb[slot]);
    const int chunks = quint8(mb[slot + 1]);
    const int lastUsed = quint8(mb[slot + 4]);
    // The length must agree with the chunk count. Example: 3 chunks of 16 bytes with 5 bytes used
    // in the last one give (3 - 1) * 16 + 5 = 37.
    if (chunkOffset == 0 || chunks == 0 || lastUsed == 0 || lastUsed > 16
        || quint32((chunks - 1) * 16 + lastUsed) != length)
        bad(QStringLiteral("hibás blokk"));
    // The chunk offset is counted in 16-byte units from the start of the block.
    const qint64 from = block + 16 * qint64(chunkOffset);
    if (from + qint64(length) > block + kMemoBlock || from + qint64(length) > mb.size())
        bad(QStringLiteral("a fájl vége hiányzik"));
    return QByteArray(mb.data() + from, length);
}

QVariant ParadoxCursor::value(int field) const
{
    if (isNull(field))
        return {};
    const ParadoxField& f = m_table.m_fields[field];
    const char* p = m_record + f.offset;
    switch (f.type()) {
    case ParadoxType::Alpha: {
        // Text ends at the first NUL, or fills the whole field when there is none.
        const char* end = static_cast<const char*>(std::memchr(p, 0, f.size));
        const QString text = m_table.decode(QByteArrayView(p, end ? end - p : f.size));
        return text;
    }
    case ParadoxType::Short:
    case ParadoxType::Long:
    case ParadoxType::AutoInc:
        return int(storedInteger(p, f.size));
    case ParadoxType::Date: {
        const QDate date = dateOfDay(storedInteger(p, 4));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case ParadoxType::Time: {
        const qint64 ms = storedInteger(p, 4);
        if (ms < 0 || ms >= kMsPerDay)
            return {};
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case ParadoxType::Money:
    case ParadoxType::Number:
        return storedDouble(p);
    case ParadoxType::Timestamp: {
        const double ms = storedDouble(p);
        // The 1e17 bound keeps the conversion to qint64 below in range.
        if (!std::isfinite(ms) || std::fabs(ms) > 1e17)
            return {};
        const qint64 whole = qint64(std::floor(ms));
        // Floor division keeps the time of day non-negative for dates before day zero. Example:
        // whole = -1 gives day -1 and 86 399 999 ms into that day.
        const qint64 day = whole >= 0 ? whole / kMsPerDay : -((-whole + kMsPerDay - 1) / kMsPerDay);
        const QDate date = dateOfDay(day);
        if (!date.isValid())
            return {};
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(whole - day * kMsPerDay)), Qt::UTC);
    }
    case ParadoxType::Logical:
        // Only the low 7 bits count, so a stored 0x80 reads false.
        return (quint8(p[0]) & 0x7F) != 0;
    case ParadoxType::Bcd:
        return bcdText(p, f.decimals);
    case ParadoxType::Memo: {
        const QString text = m_table.decode(blob(field));
        // An empty memo reads as blank, like an Alpha field.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case ParadoxType::Graphic: {
        const QByteArray bytes = blob(field);
        // A graphic has an 8-byte prefix before the image; anything shorter than that is returned
        // as it is.
        return bytes.size() >= 8 ? bytes.mid(8) : bytes;
    }
    case ParadoxType::Binary:
    case ParadoxType::FormattedMemo:
    case ParadoxType::Ole:
        return blob(field);
    case ParadoxType::Bytes:
    default:
        return QByteArray(p, f.size);
    }
}

QString ParadoxMemoFile(const QString& recordFile)
{
    const QFileInfo info(recordFile);
    const QString wanted = info.completeBaseName() + QStringLiteral(".mb");
    const QDir dir = info.dir();
    // Hidden and system files are listed too; the first name that matches without regard to case
    // is used.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

ParadoxFile::ParadoxFile(const QString& path) : m_db(path)
{
    if (!m_db.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A(z) %1 fájl nem nyitható meg: %2").arg(path, m_db.errorString()));
    // The views handed to the table point into the mapping or into m_dbCopy and m_mbCopy; these
    // members live as long as m_table, so the views stay valid.
    const QByteArrayView records = mapOrRead(m_db, m_dbCopy);
    QByteArrayView memo;
    const QString memoPath = ParadoxMemoFile(path);
    // A missing memo file is allowed: only values stored in it fail, when they are read. A memo
    // file that exists but cannot be opened throws here.
    if (!memoPath.isEmpty()) {
        m_mb.setFileName(memoPath);
        if (!m_mb.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("A(z) %1 fájl nem nyitható meg: %2").arg(memoPath, m_mb.errorString()));
        memo = mapOrRead(m_mb, m_mbCopy);
    }
    m_table = std::make_unique<ParadoxTable>(records, memo, QFileInfo(path).fileName(),
                                             memoPath.isEmpty() ? QString() : QFileInfo(memoPath).fileName());
}

ParadoxFile::~ParadoxFile() = default;

QByteArrayView ParadoxFile::mapOrRead(QFile& file, QByteArray& copy)
{
    const qint64 size = file.size();
    // An empty file gives an empty view, without trying to map it.
    if (size == 0)
        return {};
    if (uchar* mapped = file.map(0, size))
        return QByteArrayView(reinterpret_cast<const char*>(mapped), size);
    copy = file.readAll();
    // A short read throws, so the table never sees a buffer smaller than the file size.
    if (copy.size() != size)
        throw Error(QStringLiteral("A(z) %1 fájl nem olvasható: %2").arg(file.fileName(), file.errorString()));
    return copy;
}

} // namespace zv
