// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Read-only access to a table of the earlier generation's database engine: a ".DB" record file
// and, for tables with memo or binary fields, its ".MB" file. Index files are never needed: the
// record file's block chain holds every row, in key order for keyed tables.
//
// The table works on bytes it is handed (a mapped file or any buffer), so the same code reads a
// folder and a fuzzer's input. Everything read from the bytes is checked against their size: a
// damaged, cut-off, encrypted or foreign file is refused with a zv::Error naming the file, never
// read past its end.
//
//   ParadoxFile file("/klub/ugyfel.DB");        // maps ugyfel.DB and ugyfel.MB (any letter case)
//   const ParadoxTable& table = file.table();
//   for (ParadoxCursor c(table); c.next();)
//       use(c.value(table.fieldIndex("Ugyfel_nev")));
//
// Values: Alpha and Memo QString (in the table's code page), Short, Long and Autoincrement int,
// Number and Money double, Date QDate, Time QTime, Timestamp QDateTime (UTC, so no day-light
// saving shift), Logical bool, BCD the exact decimal as QString, the binary kinds QByteArray (a
// graphic without its 8-byte prefix). A blank field is a null QVariant; a stored zero is not blank.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace zv {

enum class ParadoxType : quint8 {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Money = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Binary = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// Whether a type code is one of the above; a field of another code is read as raw bytes.
bool IsKnownParadoxType(quint8 code);

struct ParadoxField {
    QString name;
    quint8 typeCode = 0;
    int size = 0;     // bytes in the record
    int decimals = 0; // BCD only
    int offset = 0;   // from the start of the record
    ParadoxType type() const { return ParadoxType(typeCode); }
    bool isBlob() const; // memo, binary, formatted memo, OLE, graphic
};

class ParadoxTable {
public:
    // Reads the header. `fileName` names the record file in messages and `memoFileName` the
    // memo file (empty when there is none). The bytes must outlive the table.
    ParadoxTable(QByteArrayView records, QByteArrayView memo, const QString& fileName,
                 const QString& memoFileName = {});

    const QString& fileName() const { return m_fileName; }
    const QList<ParadoxField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when missing
    qint64 headerRecordCount() const { return m_recordCount; }
    int recordSize() const { return m_recordSize; }
    int version() const { return m_version; } // the header's file version (3 to 12)
    bool isKeyed() const { return m_keyed; }
    int keyFieldCount() const { return m_keyFields; }
    qint64 autoIncValue() const { return m_autoInc; }
    // The table name the header holds; often stale, so the file name is the one to use.
    const QString& headerTableName() const { return m_headerName; }
    // The header says the table was not closed cleanly.
    bool needsRebuild() const { return m_needsRebuild; }

    // The code page of the texts: the header's, else the one the sort order implies, else 1250.
    int codePage() const { return m_codePage; }
    void setCodePage(int codePage); // for a table whose header is wrong

    // Counts the records by walking the block chain (throws on a damaged chain).
    qint64 countRecords() const;

    QByteArrayView recordBytes() const { return m_data; }
    QByteArrayView memoBytes() const { return m_memo; }
    QString decode(QByteArrayView bytes) const;

private:
    friend class ParadoxCursor;
    [[noreturn]] void damaged(const QString& what) const;
    void readHeader();

    QByteArrayView m_data;
    QByteArrayView m_memo;
    QString m_fileName;
    QString m_memoFileName;
    QList<ParadoxField> m_fields;
    QList<QByteArray> m_rawNames; // the field names as stored, for another code page
    int m_recordSize = 0;
    int m_headerSize = 0;
    int m_blockSize = 0;
    int m_fileBlocks = 0;
    int m_firstBlock = 0;
    int m_version = 0;
    int m_keyFields = 0;
    bool m_keyed = false;
    bool m_needsRebuild = false;
    qint64 m_recordCount = 0;
    qint64 m_autoInc = 0;
    int m_codePage = 1250;
    QString m_headerName;
};

// Walks the records of a table in the order of its block chain. A damaged chain (a block outside
// the file, a loop, a block whose record count cannot be) and a damaged memo reference throw.
class ParadoxCursor {
public:
    explicit ParadoxCursor(const ParadoxTable& table);
    bool next();                               // to the next record; false after the last
    qint64 position() const { return m_read; } // records read so far

    QVariant value(int field) const;
    bool isNull(int field) const;
    // The stored bytes of a memo or binary field's value (memo text undecoded).
    QByteArray blob(int field) const;
    // Whether a memo or binary field's value lies in the memo file while the table has none.
    bool inMissingMemoFile(int field) const;

private:
    bool enterBlock(int block);

    const ParadoxTable& m_table;
    QByteArray m_visited; // one byte per block: walked already
    const char* m_record = nullptr;
    int m_nextBlock = 0;
    int m_inBlock = 0; // records left in the current block
    qint64 m_read = 0;
};

// A table file mapped into memory, with its memo file when there is one beside it (found without
// regard to letter case). The files are opened read-only and never changed.
class ParadoxFile {
public:
    explicit ParadoxFile(const QString& path);
    ~ParadoxFile();
    ParadoxFile(const ParadoxFile&) = delete;
    ParadoxFile& operator=(const ParadoxFile&) = delete;

    const ParadoxTable& table() const { return *m_table; }
    ParadoxTable& table() { return *m_table; }

private:
    QByteArrayView mapOrRead(QFile& file, QByteArray& copy);

    QFile m_db;
    QFile m_mb;
    QByteArray m_dbCopy, m_mbCopy; // where a file cannot be mapped
    std::unique_ptr<ParadoxTable> m_table;
};

// The memo file beside a record file ("x.DB" -> "x.MB", any letter case); empty when missing.
QString ParadoxMemoFile(const QString& recordFile);

} // namespace zv
