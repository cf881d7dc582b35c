// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small writer of tables in the earlier generation's format (".DB" record file and ".MB" memo
// file), for fixtures and benchmark data. It writes what the program's reader must read: the
// header of version 3.0, 3.5, 4.x, 5.x or 7, keyed or not, code page and sort order, every
// field type but BCD, blank versus zero, memos in the leader, in shared 4 KiB memo blocks and in
// blocks of their own.
//
//   ParadoxWriter w({{"Ugyfel", ParadoxType::Long}, {"Ugyfel_nev", ParadoxType::Alpha, 75}});
//   w.spec.keyFields = 1;
//   w.addRow({42, "Kovács Éva"});
//   w.save(folder + "/ugyfel.DB");          // and ugyfel.MB when a value needs it
#include "base/codepage.h"
#include "paradox/paradoxtable.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstring>
#include <stdexcept>

namespace zv::test {

// Text with every Hungarian accented letter, and a text of n characters made of it with line
// breaks: memos longer than any leader.
inline const QString kAccents = QStringLiteral("Árvíztűrő tükörfúrógép ŐŰőű");

// Appends the accent text, a space, the length reached so far and CRLF until at least n characters
// are there, then cuts to exactly n; the first piece ends in " 0\r\n", and an n of 0 or less gives
// an empty string.
inline QString longText(int n)
{
    QString s;
    while (s.size() < n)
        s += kAccents + QStringLiteral(" %1\r\n").arg(s.size());
    return s.left(n);
}

struct PxField {
    QString name;
    ParadoxType type;
    int size = 0; // Alpha and Bytes: length; blob kinds: leader + 10; fixed kinds: ignored
};

struct PxSpec {
    QList<PxField> fields;
    int keyFields = 0;                    // the first n fields are the key; 0: an unkeyed table
    int version = 12;                     // 3 = 3.0, 4 = 3.5, 9 = 4.x, 11 = 5.x, 12 = 7
    int codePage = 1250;                  // written from version 5 on; 0 leaves it out
    quint8 sortOrderId = 0xE1;            // "anhundc"
    QByteArray sortOrderName = "anhundc"; // version 5 on
    int blockKiB = 2;
    QByteArray tableName = "resttemp.DB"; // the header's name: stale, like the engine leaves it
};

class ParadoxWriter {
public:
    explicit ParadoxWriter(QList<PxField> fields) { spec.fields = std::move(fields); }
    explicit ParadoxWriter(PxSpec s) : spec(std::move(s)) {}

    PxSpec spec;

    // The sum of fieldBytes over all fields, so a Bcd field makes it throw; addRow and records()
    // both use it as the fixed stride of one row.
    int recordSize() const
    {
        int size = 0;
        for (const PxField& f : spec.fields)
            size += fieldBytes(f);
        return size;
    }

    // One row: a value per field, a null QVariant for a blank one.
    void addRow(const QVariantList& values)
    {
        // Checked before anything is appended, so a rejected row leaves the writer unchanged.
        if (values.size() != spec.fields.size())
            throw std::logic_error("ParadoxWriter: one value per field");
        // Starts all zero: a null value stays blank because encode writes nothing for it, and
        // short Alpha or Bytes values end in zero padding.
        QByteArray record(recordSize(), '\0');
        int offset = 0;
        for (int i = 0; i < spec.fields.size(); ++i) {
            const PxField& f = spec.fields[i];
            encode(f, values[i], record.data() + offset);
            // The largest AutoInc value seen goes into the header at 0x49; blank AutoInc values do
            // not count, so a table without any keeps 0.
            if (f.type == ParadoxType::AutoInc && !values[i].isNull())
                m_autoInc = std::max<qint64>(m_autoInc, values[i].toLongLong());
            offset += fieldBytes(f);
        }
        // Rows are kept packed in order; records() later cuts them into blocks at multiples of
        // recordSize.
        m_records += record;
        ++m_rows;
    }

    qint64 rowCount() const { return m_rows; }

    QByteArray records() const
    {
        const int rs = recordSize();
        const int blockSize = spec.blockKiB * 1024;
        // Each block has a 6-byte head before its rows: with 2 KiB blocks and a 79-byte record,
        // (2048 - 6) / 79 gives 25 rows per block.
        const int perBlock = (blockSize - 6) / rs;
        // Rounded up, so 60 such rows need 3 blocks; with no rows there are no blocks and the file
        // is the header alone.
        const qint64 blocks = (m_rows + perBlock - 1) / perBlock;
        if (blocks > 65535)
            throw std::logic_error("ParadoxWriter: too many rows for the block size");
        QByteArray out = header(int(blocks));
        for (qint64 b = 0; b < blocks; ++b) {
            const qint64 first = b * perBlock;
            const int n = int(std::min<qint64>(perBlock, m_rows - first));
            QByteArray block(blockSize, '\0');
            // Block numbers are 1-based: the head holds the next block's number (0 in the last
            // block), then the previous one's (0 in the first).
            putLe16(block.data(), b + 1 < blocks ? quint16(b + 2) : 0);
            putLe16(block.data() + 2, quint16(b));
            // Offset of the block's last record from the data start, e.g. (25 - 1) * 79 = 1896 for
            // a full block; each block holds at least one row, so it is never negative.
            putLe16(block.data() + 4, quint16(qint16((n - 1) * rs)));
            std::memcpy(block.data() + 6, m_records.constData() + first * rs, size_t(n) * rs);
            out += block;
        }
        return out;
    }

    // The memo file; empty when no value needed one.
    QByteArray memo() const { return m_memoUsed ? m_memo : QByteArray(); }

    // The memo file takes the .DB file's complete base name with .MB in the same folder (ugyfel.DB
    // gives ugyfel.MB); either write throws runtime_error when it fails.
    void save(const QString& dbPath) const
    {
        writeFile(dbPath, records());
        if (m_memoUsed) {
            const QFileInfo info(dbPath);
            writeFile(info.dir().filePath(info.completeBaseName() + QStringLiteral(".MB")), m_memo);
        }
    }

    // The bytes of a text in the table's code page.
    QByteArray encodeText(const QString& text) const
    {
        // Every code page but 852 is written as 1250, a spec code page of 0 included.
        if (spec.codePage != 852)
            return ToCp1250(text);
        // Built once per process: bytes 128 to 255 are decoded as code page 852 and the i-th
        // decoded character is mapped back to byte 128 + i.
        static const QHash<QChar, char> table = [] {
            QHash<QChar, char> t;
            QByteArray all;
            for (int b = 128; b < 256; ++b)
                all.append(char(b));
            const QString chars = FromCodePage852(all);
            for (int i = 0; i < chars.size(); ++i)
                t.insert(chars[i], char(128 + i));
            return t;
        }();
        QByteArray out;
        for (const QChar c : text)
            out.append(c.unicode() < 128 ? char(c.unicode()) : table.value(c, '?'));
        return out;
    }

private:
    static void putLe16(char* p, quint16 v)
    {
        p[0] = char(v & 0xFF);
        p[1] = char(v >> 8);
    }
    static void putLe32(char* p, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = char((v >> (8 * i)) & 0xFF);
    }
    // Writes the low n bytes of v most significant first, then flips the top bit: 42 in 4 bytes
    // becomes 80 00 00 2A and -1 becomes 7F FF FF FF, so the bytes compare as unsigned in numeric
    // order and zero never looks like the all-zero blank.
    static void putInteger(char* p, qint64 v, int n)
    {
        for (int i = n - 1; i >= 0; --i, v >>= 8)
            p[i] = char(v & 0xFF);
        p[0] = char(quint8(p[0]) ^ 0x80);
    }
    // Writes the double's bits most significant first; a negative value has every bit inverted, a
    // positive one only gains the sign bit, so 1.0 gives BF F0 00 00 00 00 00 00 and 0.0 gives 80
    // followed by zeros.
    static void putDouble(char* p, double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 7; i >= 0; --i, bits >>= 8)
            p[i] = char(bits & 0xFF);
        if (quint8(p[0]) & 0x80) {
            for (int i = 0; i < 8; ++i)
                p[i] = char(~quint8(p[i]));
        } else {
            p[0] = char(quint8(p[0]) | 0x80);
        }
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("ParadoxWriter: cannot write " + path.toStdString());
    }

    // Fixed sizes for the numeric, date, time and logical kinds; Alpha, Bytes and the blob kinds
    // take f.size, so a blob field's size must cover its leader and the 10-byte tail.
    static int fieldBytes(const PxField& f)
    {
        switch (f.type) {
        case ParadoxType::Short:
            return 2;
        case ParadoxType::Long:
        case ParadoxType::AutoInc:
        case ParadoxType::Date:
        case ParadoxType::Time:
            return 4;
        case ParadoxType::Number:
        case ParadoxType::Money:
        case ParadoxType::Timestamp:
            return 8;
        case ParadoxType::Logical:
            return 1;
        case ParadoxType::Bcd:
            throw std::logic_error("ParadoxWriter: no BCD");
        default:
            return f.size;
        }
    }

    // Days from a fixed epoch, derived from Qt's Julian day; Date fields and the day part of
    // Timestamp fields share this count.
    static qint64 dayNumber(const QDate& d) { return d.toJulianDay() - 1721425; }

    void encode(const PxField& f, const QVariant& v, char* p)
    {
        // A null value leaves the zero bytes of a blank field, while a zero value still gets its
        // top bit set by putInteger or putDouble.
        if (v.isNull())
            return; // blank: all bytes zero
        switch (f.type) {
        case ParadoxType::Alpha: {
            // Cut after encoding, so the limit counts code-page bytes, and longer text is silently
            // truncated.
            const QByteArray bytes = encodeText(v.toString()).left(f.size);
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
            break;
        }
        case ParadoxType::Bytes: {
            const QByteArray bytes = v.toByteArray().left(f.size);
            std::memcpy(p, bytes.constData(), size_t(bytes.size()));
            break;
        }
        case ParadoxType::Short:
            putInteger(p, v.toInt(), 2);
            break;
        case ParadoxType::Long:
        case ParadoxType::AutoInc:
            putInteger(p, v.toInt(), 4);
            break;
        case ParadoxType::Date:
            putInteger(p, dayNumber(v.toDate()), 4);
            break;
        case ParadoxType::Time:
            // Milliseconds since midnight, e.g. 01:00 gives 3600000.
            putInteger(p, v.toTime().msecsSinceStartOfDay(), 4);
            break;
        case ParadoxType::Number:
        case ParadoxType::Money:
            putDouble(p, v.toDouble());
            break;
        case ParadoxType::Timestamp: {
            const QDateTime t = v.toDateTime();
            // Milliseconds since the dayNumber epoch: days times 86400000 plus the time of day.
            putDouble(p, double(dayNumber(t.date())) * 86400000.0 + t.time().msecsSinceStartOfDay());
            break;
        }
        case ParadoxType::Logical:
            // 0x81 is true, 0x80 false; a blank logical stays 0.
            p[0] = char(v.toBool() ? 0x81 : 0x80);
            break;
        default: {
            // Memo text goes through the table's code page; every other blob kind takes the raw
            // bytes of the value.
            QByteArray bytes = f.type == ParadoxType::Memo ? encodeText(v.toString()) : v.toByteArray();
            if (f.type == ParadoxType::Graphic) {
                // Graphic values get an 8-byte prefix, 4 fixed bytes and then the length as
                // little-endian 32 bits; the prefix counts in the length writeBlob stores.
                QByteArray prefix("\x01\x00\x00\x01", 4);
                prefix.append(4, '\0');
                putLe32(prefix.data() + 4, quint32(bytes.size()));
                bytes.prepend(prefix);
            }
            writeBlob(f, bytes, p);
        }
        }
    }

    // The record part is f.size - 10 bytes of leader, then the memo reference, the whole length
    // and a 16-bit 1; a value no longer than the leader keeps reference 0, so with f.size 20 a
    // 10-byte value stays in the record while an 11-byte one also goes to the memo file.
    void writeBlob(const PxField& f, const QByteArray& bytes, char* p)
    {
        const int leader = f.size - 10;
        std::memcpy(p, bytes.constData(), size_t(std::min<qsizetype>(leader, bytes.size())));
        quint32 reference = 0;
        if (bytes.size() > leader) {
            m_memoUsed = true;
            // Up to 2048 bytes share a small block; longer values get blocks of their own.
            reference = bytes.size() <= 2048 ? smallBlob(bytes) : largeBlob(bytes);
        }
        putLe32(p + leader, reference);
        putLe32(p + leader + 4, quint32(bytes.size()));
        putLe16(p + leader + 8, 1);
    }

    // A value of its own block: 9 bytes of head, then the bytes, in whole 4 KiB units.
    quint32 largeBlob(const QByteArray& bytes)
    {
        const qint64 at = m_memo.size();
        // Whole 4 KiB units for head plus data: a 5000-byte value needs (9 + 5000 + 4095) / 4096 =
        // 2 units.
        const qint64 units = (9 + bytes.size() + 4095) / 4096;
        QByteArray block(units * 4096, '\0');
        block[0] = 2;
        putLe16(block.data() + 1, quint16(units));
        putLe32(block.data() + 3, quint32(bytes.size()));
        putLe16(block.data() + 7, 1);
        std::memcpy(block.data() + 9, bytes.constData(), size_t(bytes.size()));
        m_memo += block;
        // The memo file only grows by whole 4 KiB units after its 4 KiB header, so the offset's
        // low 12 bits are free and 0xFF in them marks a block of its own.
        return quint32(at) | 0xFF;
    }

    // Up to 64 small values share a 4 KiB block; slots fill from 63 down, data from 0x150 up.
    quint32 smallBlob(const QByteArray& bytes)
    {
        // Data goes in 16-byte chunks: 100 bytes take 7 chunks, and the slot records that the last
        // one holds 100 - 96 = 4 bytes.
        const int chunks = int((bytes.size() + 15) / 16);
        // A new shared block starts when there is none yet, when slot 0 was the last one used, or
        // when the value would run past chunk 256, the block's end; data starts at chunk 21
        // (0x150), so even a 2048-byte value's 128 chunks fit.
        if (m_smallBlock < 0 || m_nextSlot < 0 || m_nextChunk + chunks > 256) {
            m_smallBlock = m_memo.size();
            QByteArray block(4096, '\0');
            block[0] = 3;
            putLe16(block.data() + 1, 1);
            m_memo += block;
            m_nextSlot = 63;
            m_nextChunk = 0x150 / 16;
        }
        // Taken after any append above, since appending can move m_memo's bytes.
        char* block = m_memo.data() + m_smallBlock;
        const int slot = m_nextSlot--;
        // The slot directory starts at byte 12 with 5 bytes a slot; slot 63 ends at byte 331,
        // below the data at 0x150.
        char* s = block + 12 + 5 * slot;
        s[0] = char(m_nextChunk);
        s[1] = char(chunks);
        putLe16(s + 2, 1);
        s[4] = char(bytes.size() - (chunks - 1) * 16);
        std::memcpy(block + 16 * m_nextChunk, bytes.constData(), size_t(bytes.size()));
        m_nextChunk += chunks;
        // The block offset is a multiple of 4096, so the slot number (0 to 63, never 0xFF) fits in
        // its low bits.
        return quint32(m_smallBlock) | quint32(slot);
    }

    // The memo file's first 4 KiB unit: every block then starts at offset 4096 or later, so no
    // reference can be 0, which means a value held wholly in its leader.
    static QByteArray memoHeader()
    {
        QByteArray h(4096, '\0');
        h[0] = 0;
        putLe16(h.data() + 1, 1);
        putLe16(h.data() + 0x0B, 0x1000);
        putLe16(h.data() + 0x0D, 0x1000);
        h[0x10] = 0x10;
        putLe16(h.data() + 0x11, 0x40);
        putLe16(h.data() + 0x13, 0x0800);
        return h;
    }

    // The variable part comes first: a type and size byte per field, 4 + 4n zero bytes, the padded
    // table name, the zero-terminated field names and, from version 5 on, field numbers 1 to n and
    // the sort order name; its length sets the header size.
    QByteArray header(int blocks) const
    {
        const int n = int(spec.fields.size());
        const bool extended = spec.version >= 5;
        QByteArray var;
        for (const PxField& f : spec.fields) {
            var.append(char(f.type));
            var.append(char(fieldBytes(f)));
        }
        var.append(4 + 4 * n, '\0'); // pointers, meaningless on disk
        // Truncated to 260 or 78 bytes, then padded to 261 or 79, so at least one zero byte ends
        // the name.
        QByteArray name = spec.tableName.left(spec.version >= 12 ? 260 : 78);
        name.append((spec.version >= 12 ? 261 : 79) - name.size(), '\0');
        var += name;
        for (const PxField& f : spec.fields)
            var += encodeText(f.name) + '\0';
        if (extended) {
            for (int i = 1; i <= n; ++i) {
                char num[2];
                putLe16(num, quint16(i));
                var.append(num, 2);
            }
            var += spec.sortOrderName + '\0';
        }
        const int start = extended ? 0x78 : 0x58;
        const int used = start + int(var.size());
        // 3.0 tables end right after the field names; later ones fill whole 2 KiB units
        const int headerSize = spec.version == 3 ? used : (used + 0x7FF) / 0x800 * 0x800;
        QByteArray h(headerSize, '\0');
        putLe16(h.data() + 0x00, quint16(recordSize()));
        putLe16(h.data() + 0x02, quint16(headerSize));
        // 0 for a keyed table, 2 for an unkeyed one.
        h[0x04] = char(spec.keyFields > 0 ? 0 : 2);
        h[0x05] = char(spec.blockKiB);
        putLe32(h.data() + 0x06, quint32(m_rows));
        putLe16(h.data() + 0x0A, quint16(blocks));
        putLe16(h.data() + 0x0C, quint16(blocks));
        putLe16(h.data() + 0x0E, blocks > 0 ? 1 : 0);
        putLe16(h.data() + 0x10, quint16(blocks));
        putLe16(h.data() + 0x21, quint16(n));
        putLe16(h.data() + 0x23, quint16(spec.keyFields));
        putLe32(h.data() + 0x25, extended ? 0xFF00FF00u : 0);
        h[0x29] = char(spec.sortOrderId);
        h[0x39] = char(spec.version);
        putLe16(h.data() + 0x3A, quint16(blocks));
        putLe32(h.data() + 0x49, quint32(m_autoInc));
        // The bytes actually used, before the rounding to 2 KiB units.
        putLe16(h.data() + 0x51, quint16(used));
        if (extended) {
            putLe16(h.data() + 0x58, quint16(0x0100 | spec.version));
            putLe16(h.data() + 0x5A, quint16(0x0100 | spec.version));
            putLe16(h.data() + 0x64, quint16(n + 1));
            putLe16(h.data() + 0x6A, quint16(spec.codePage));
        }
        std::memcpy(h.data() + start, var.constData(), size_t(var.size()));
        return h;
    }

    QByteArray m_records;
    // Starts with the memo header and grows only by whole 4 KiB units.
    QByteArray m_memo = memoHeader();
    bool m_memoUsed = false;
    qint64 m_rows = 0;
    qint64 m_autoInc = 0;
    // Offset in m_memo of the shared block being filled; -1 until the first small value.
    qint64 m_smallBlock = -1;
    // Next free slot of that block, counting down from 63; -1 when it is full or none exists.
    int m_nextSlot = -1;
    // Next free 16-byte chunk of that block's data area.
    int m_nextChunk = 0;
};

} // namespace zv::test
