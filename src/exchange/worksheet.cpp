// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/worksheet.h"

#include "base/codepage.h"
#include "base/error.h"
#include "store/database.h"
#include "store/dataset.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <memory>

namespace zv {

namespace {

// Rows, columns and characters per cell that one .xlsx sheet holds.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;
constexpr int kXlsxMaxText = 32767;
const char* const kFontName = "Arial";
constexpr int kFontPoints = 10;

// One value ready for either sink; kind says which of number, flag or text is meant.
struct Cell {
    enum class Kind { Empty, Number, Boolean, Text } kind = Kind::Empty;
    double number = 0;
    bool flag = false;
    QString text;
};

// Only integer and floating variants count, so a numeric field holding a text is written as text
// by cellOf.
bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

Cell cellOf(const Field& field, const QVariant& value, int maxText)
{
    Cell c;
    // Invalid and null values give an Empty cell, which both sinks skip, leaving the cell blank.
    if (!value.isValid() || value.isNull())
        return c;
    const FieldType type = field.type();
    const bool numeric = type == FieldType::Integer || type == FieldType::AutoInc || type == FieldType::Number;
    // Field type and the value's own type must agree: a Logical field holding a Bool gives a
    // boolean cell, one holding text falls to the text branch.
    if (numeric && isNumberValue(value)) {
        c.kind = Cell::Kind::Number;
        c.number = value.toDouble();
    } else if (type == FieldType::Logical && value.typeId() == QMetaType::Bool) {
        c.kind = Cell::Kind::Boolean;
        c.flag = value.toBool();
    } else {
        c.kind = Cell::Kind::Text;
        // a line break inside a cell is LF, as spreadsheets keep it
        c.text = IsBinaryValue(value) ? kBlobText
                                      : textOfValue(value)
                                            .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                            .left(maxText);
    }
    return c;
}

enum class Align { Left, Centre, Right };

// Right wins over centre when both flags are set; every other alignment gives Left.
Align alignOf(const Field& field)
{
    const Qt::Alignment a = field.alignment();
    if (a & Qt::AlignRight)
        return Align::Right;
    if (a & Qt::AlignHCenter)
        return Align::Centre;
    return Align::Left;
}

// The cells of one sheet, row by row; each kind of file writes them its own way.
class SheetSink {
public:
    virtual ~SheetSink() = default;
    virtual void cell(int row, int column, const Cell& c, Align align, bool header) = 0;
    virtual void finish() = 0;
};

// BIFF2: a stream of records (type, length, data), little-endian.
class Biff2Sink : public SheetSink {
public:
    // The opening records go out in order: BOF, code page, the two fonts, the column widths, then
    // DIMENSIONS with the row and column counts as end bounds. All go to m_buffer first.
    Biff2Sink(const QString& path, int rows, const QList<int>& widths) : m_file(path)
    {
        record(0x0009, u16(0x0002) + u16(0x0010)); // BOF: worksheet
        record(0x0042, u16(1250));                 // CODEPAGE
        for (const bool bold : {false, true}) {    // FONT 0 regular, 1 bold
            const QByteArray name(kFontName);
            record(0x0031, u16(kFontPoints * 20) + u16(bold ? 0x0001 : 0x0000) + char(name.size()) + name);
        }
        for (int c = 0; c < widths.size(); ++c) // COLWIDTH in 1/256 of a character
            record(0x0024, QByteArray(1, char(c)) + char(c) + u16(quint16(qBound(4, widths[c], 60) * 256)));
        record(0x0000, u16(0) + u16(quint16(rows)) + u16(0) + u16(quint16(widths.size()))); // DIMENSIONS
    }

    void cell(int row, int column, const Cell& c, Align align, bool header) override
    {
        if (c.kind == Cell::Kind::Empty)
            return;
        // Each cell record starts with row, column and three attribute bytes; the third holds the
        // alignment, 1, 2 or 3 for left, centre, right.
        QByteArray data = u16(quint16(row)) + u16(quint16(column));
        data += char(0x00);                 // XF 0, not locked
        // 0x40 picks font 1, the bold FONT record written second in the constructor.
        data += char(header ? 0x40 : 0x00); // font 1 (bold) or 0, format General
        data += char(align == Align::Left ? 1 : align == Align::Centre ? 2 : 3);
        switch (c.kind) {
        case Cell::Kind::Number: {
            char bytes[8];
            qToLittleEndian(c.number, bytes);
            record(0x0003, data + QByteArray(bytes, 8));
            break;
        }
        case Cell::Kind::Boolean:
            record(0x0005, data + char(c.flag ? 1 : 0) + char(0));
            break;
        default: {
            const QByteArray text = ToCp1250(c.text);
            // One length byte precedes the text, counting code page 1250 bytes, not characters.
            record(0x0004, data + char(text.size()) + text);
        }
        }
        // The buffer goes to the file at each 1 MiB, so memory stays bounded on long exports.
        if (m_buffer.size() >= (1 << 20))
            flush();
    }

    void finish() override
    {
        record(0x000A, {}); // EOF
        flush();
        // Only finish commits the file; a sink dropped after an exception never gets here.
        m_file.commit();
    }

private:
    static QByteArray u16(quint16 v)
    {
        char bytes[2];
        qToLittleEndian(v, bytes);
        return QByteArray(bytes, 2);
    }
    void record(quint16 type, const QByteArray& data) { m_buffer += u16(type) + u16(quint16(data.size())) + data; }
    void flush()
    {
        m_file.write(m_buffer);
        m_buffer.clear();
    }

    ExportFile m_file;
    QByteArray m_buffer;
};

// Office Open XML through libxlsxwriter, row by row (constant memory), into a temporary file in
// the target's folder that is renamed over the name when the workbook is closed.
class XlsxSink : public SheetSink {
public:
    // The temporary name sits beside the target, so the final rename stays within one folder.
    XlsxSink(const QString& path, const QList<int>& widths) : m_path(path), m_temp(path + QStringLiteral(".XXXXXX"))
    {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(QDir::toNativeSeparators(folder)));
        // The temporary file is opened only to reserve a unique name and closed again; the library
        // then writes to that name itself.
        if (!m_temp.open())
            fail(m_temp.errorString());
        m_temp.close();
        m_tempName = QFile::encodeName(m_temp.fileName());
        lxw_workbook_options options{};
        // In constant-memory mode the library writes each row out when a later one starts, so
        // cells must come in increasing row order, as WriteWorksheet gives them.
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(m_tempName.constData(), &options);
        if (!m_book)
            fail(QStringLiteral("a munkafüzet nem hozható létre"));
        m_sheet = workbook_add_worksheet(m_book, "Munka1");
        for (const bool bold : {false, true}) {
            for (const Align a : {Align::Left, Align::Centre, Align::Right}) {
                lxw_format* f = workbook_add_format(m_book);
                format_set_font_name(f, kFontName);
                format_set_font_size(f, kFontPoints);
                if (bold)
                    format_set_bold(f);
                format_set_align(f, a == Align::Left     ? LXW_ALIGN_LEFT
                                    : a == Align::Centre ? LXW_ALIGN_CENTER
                                                         : LXW_ALIGN_RIGHT);
                // Six formats, by bold (the header row) and alignment, made once so cell() only
                // picks one.
                m_formats[bold][int(a)] = f;
            }
        }
        for (int c = 0; c < widths.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), qBound(4, widths[c], 60), nullptr);
    }
    // A sink dropped without finish, after an exception or a stopped export, still closes the
    // workbook, then deletes the temporary file, so nothing is left under either name.
    ~XlsxSink() override
    {
        if (m_book) {
            workbook_close(m_book);
            QFile::remove(m_temp.fileName());
        }
    }

    void cell(int row, int column, const Cell& c, Align align, bool header) override
    {
        lxw_format* f = m_formats[header][int(align)];
        const auto r = lxw_row_t(row);
        const auto col = lxw_col_t(column);
        lxw_error e = LXW_NO_ERROR;
        switch (c.kind) {
        case Cell::Kind::Empty:
            return;
        case Cell::Kind::Number:
            e = worksheet_write_number(m_sheet, r, col, c.number, f);
            break;
        case Cell::Kind::Boolean:
            e = worksheet_write_boolean(m_sheet, r, col, c.flag ? 1 : 0, f);
            break;
        case Cell::Kind::Text:
            e = worksheet_write_string(m_sheet, r, col, c.text.toUtf8().constData(), f);
            break;
        }
        if (e != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(e)));
    }

    void finish() override
    {
        // errno is cleared so a value left from an earlier call is not taken for the close's
        // cause.
        errno = 0;
        const lxw_error e = workbook_close(m_book);
        const int err = errno;
        // Cleared at once, so the destructor does not close the workbook a second time.
        m_book = nullptr;
        if (e != LXW_NO_ERROR) {
            QFile::remove(m_temp.fileName());
            // a disk without room is said in plain words; the library's own names other faults
            fail(err == ENOSPC || err == EDQUOT || err == EFBIG ? WriteFailureReason(err)
                                                                : QString::fromUtf8(lxw_strerror(e)));
        }
        // the temporary file is private; the workbook gets the permissions a new file gets
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(m_tempName.constData(), 0666 & ~mask);
        // The target name appears only when the rename succeeds; an existing file of that name is
        // replaced.
        if (std::rename(m_tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
            const int err = errno;
            QFile::remove(m_temp.fileName());
            fail(WriteFailureReason(err));
        }
    }

private:
    [[noreturn]] void fail(const QString& reason)
    {
        throw Error(QStringLiteral("A(z) %1 file nem írható: %2").arg(QDir::toNativeSeparators(m_path), reason));
    }

    QString m_path;
    QTemporaryFile m_temp;
    QByteArray m_tempName;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_formats[2][3] = {};
};

} // namespace

// Only .xls and .xlsx, in any letter case; any other name gives None, which WriteWorksheet
// refuses.
WorksheetKind WorksheetKindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xls")
        return WorksheetKind::Biff2;
    if (suffix == u"xlsx")
        return WorksheetKind::Xlsx;
    return WorksheetKind::None;
}

ExportResult WriteWorksheet(const DataSet& dataSet, const QList<int>& fields, const QString& path,
                            const Progress& progress)
{
    const WorksheetKind kind = WorksheetKindOf(path);
    if (kind == WorksheetKind::None)
        throw Error(QStringLiteral("A(z) %1 nem munkalap neve (.xls vagy .xlsx).").arg(QDir::toNativeSeparators(path)));
    const bool biff2 = kind == WorksheetKind::Biff2;
    const int rows = dataSet.recordCount();
    if (rows == 0)
        throw Error(QStringLiteral("Nincs egy sor sem: üres adathalmazból nem készül munkalap."));
    const int maxRows = biff2 ? kBiff2MaxRows : kXlsxMaxRows;
    // The header takes one row, so rows + 1 is checked against the limit.
    if (rows + 1 > maxRows) {
        throw Error(biff2 ? QStringLiteral("Egy .xls munkalapon legfeljebb 16 384 sor fér el a fejléccel együtt, "
                                           "ez az export %1 sort írna. Válassza az .xlsx kiterjesztést!")
                                .arg(rows + 1)
                          : QStringLiteral("Egy .xlsx munkalapon legfeljebb 1 048 576 sor fér el a fejléccel együtt, "
                                           "ez az export %1 sort írna.")
                                .arg(rows + 1));
    }
    const int maxColumns = biff2 ? kBiff2MaxColumns : kXlsxMaxColumns;
    if (fields.size() > maxColumns)
        throw Error(QStringLiteral("Egy munkalapon legfeljebb %1 oszlop fér el, ez az export %2 mezőt írna.")
                        .arg(maxColumns)
                        .arg(fields.size()));

    QList<int> widths;
    for (const int i : fields) {
        const Field& f = dataSet.field(i);
        // The longer of the label and either the field size capped at 40 for Alpha fields or 12
        // for others, plus 2: an Alpha field of size 60 labelled "Name" gives 42.
        widths << int(qMax<qsizetype>(f.displayLabel().size(), f.type() == FieldType::Alpha ? qMin(f.size(), 40) : 12))
                      + 2;
    }
    // Held until the function returns, so it covers the header and every row written.
    Database::ReadTransaction snapshot(dataSet.database());
    std::unique_ptr<SheetSink> sink;
    if (biff2)
        sink = std::make_unique<Biff2Sink>(path, rows + 1, widths);
    else
        sink = std::make_unique<XlsxSink>(path, widths);
    const int maxText = biff2 ? kBiff2MaxText : kXlsxMaxText;
    // Row 0 holds the titles, bold, in each field's alignment; data row r goes to sheet row r + 1.
    for (int c = 0; c < fields.size(); ++c) {
        const Field& f = dataSet.field(fields[c]);
        Cell title;
        title.kind = Cell::Kind::Text;
        title.text = f.displayLabel().left(maxText);
        sink->cell(0, c, title, alignOf(f), true);
    }
    const ExportResult result = WriteRows(dataSet, progress, [&](int row) {
        for (int c = 0; c < fields.size(); ++c) {
            const Field& f = dataSet.field(fields[c]);
            sink->cell(row + 1, c, cellOf(f, f.valueAt(row), maxText), alignOf(f), false);
        }
    });
    // A stopped export throws before finish, so the sink is dropped without the file being
    // finished.
    if (result.stopped)
        throw Error(QStringLiteral("A munkalap exportja megszakítva, a(z) %1 file nem készült el.")
                        .arg(QDir::toNativeSeparators(path)));
    sink->finish();
    return result;
}

} // namespace zv
