// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/delimited.h"

#include "base/codepage.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/dataset.h"

#include <algorithm>

namespace zv {

namespace {

constexpr qsizetype kFlushBytes = 1 << 20;

// Writes the items of a line straight into the file's byte buffer: a line of 100 000 is no
// longer a text of its own, nor is each value's text when it is a number or a date.
class LineWriter {
public:
    LineWriter(const DataSet& dataSet, const QList<int>& fields, const DelimitedOptions& options)
        : m_dataSet(dataSet), m_fields(fields), m_options(options)
    {
        for (const int i : fields)
            m_memo.push_back(dataSet.field(i).type() == FieldType::Memo);
        if (!options.marker.isNull())
            std::fill(std::begin(m_quoteTriggers), std::end(m_quoteTriggers), options.marker.unicode());
        else
            m_quoteTriggers[0] = options.delimiter.unicode();
    }

    void appendHeader(QByteArray& out) const
    {
        if (m_options.noHeader)
            return;
        for (const int i : m_fields) {
            const Field& f = m_dataSet.field(i);
            appendItem(out, QStringView(m_options.useFieldNames ? f.name() : f.displayLabel()));
        }
    }

    void appendRow(QByteArray& out, int row) const
    {
        for (qsizetype k = 0; k < m_fields.size(); ++k)
            appendValue(out, m_memo[size_t(k)], m_dataSet.field(m_fields[k]).valueAt(row));
    }

private:
    void appendValue(QByteArray& out, bool memo, const QVariant& value) const
    {
        if (IsBinaryValue(value) || (memo && !m_options.joinMultiLine)) {
            appendItem(out, QStringView(kBlobText));
            return;
        }
        if (memo) {
            QString joined = JoinLines(textOfValue(value), QLatin1Char('|'));
            appendItem(out, QStringView(joined.replace(m_options.delimiter, QLatin1Char(','))));
            return;
        }
        if (value.typeId() == QMetaType::QString) {
            appendItem(out, QStringView(*static_cast<const QString*>(value.constData())));
            return;
        }
        char ascii[kAsciiValueSize];
        const int length = value.isNull() ? 0 : asciiTextOfValue(value, ascii);
        if (length >= 0)
            appendItem(out, QLatin1StringView(ascii, length));
        else
            appendItem(out, QStringView(textOfValue(value)));
    }

    // Marker, text, marker, delimiter; a text that holds the marker, the delimiter, a line break
    // or (without a marker) a double quote is quoted so that it stays one item for every reader.
    template <typename View>
    void appendItem(QByteArray& out, View text) const
    {
        const QChar marker = m_options.marker;
        const bool quote = holdsQuoteTrigger(text);
        if (!marker.isNull()) {
            appendChar(out, marker);
            if (quote)
                appendText(out, text.toString().replace(marker, QString(2, marker)));
            else
                appendText(out, text);
            appendChar(out, marker);
        } else if (quote) {
            out += '"';
            appendText(out, text.toString().replace(QLatin1String("\""), QLatin1String("\"\"")));
            out += '"';
        } else {
            appendText(out, text);
        }
        appendChar(out, m_options.delimiter);
    }

    // With a marker: whether the text holds it; without: the delimiter, a line break or a double
    // quote (a bare value starting with one would open a quoted item for every standard reader).
    template <typename View>
    bool holdsQuoteTrigger(View text) const
    {
        const char16_t* triggers = m_quoteTriggers;
        for (const auto c : text) {
            const char16_t u = unit(c);
            if (u == triggers[0] || u == triggers[1] || u == triggers[2] || u == triggers[3])
                return true;
        }
        return false;
    }
    static char16_t unit(QChar c) { return c.unicode(); }
    static char16_t unit(char c) { return uchar(c); }

    static void appendText(QByteArray& out, QStringView text) { AppendCp1250(out, text); }
    static void appendText(QByteArray& out, QLatin1StringView ascii) { out.append(ascii.data(), ascii.size()); }
    static void appendChar(QByteArray& out, QChar c) { AppendCp1250(out, QStringView(&c, 1)); }

    const DataSet& m_dataSet;
    const QList<int>& m_fields;
    const DelimitedOptions& m_options;
    std::vector<bool> m_memo; // per exported field
    char16_t m_quoteTriggers[4] = {u';', u'\r', u'\n', u'"'};
};

} // namespace

ExportResult WriteDelimited(const DataSet& dataSet, const QList<int>& fields, const DelimitedOptions& options,
                            const QString& path, const Progress& progress)
{
    Database::ReadTransaction snapshot(dataSet.database());
    ExportFile file(path);
    const LineWriter writer(dataSet, fields, options);
    QByteArray bytes;
    bytes.reserve(kFlushBytes + (kFlushBytes >> 2));
    writer.appendHeader(bytes);
    bytes += "\r\n";
    const ExportResult result = WriteRows(dataSet, progress, [&](int row) {
        writer.appendRow(bytes, row);
        bytes += "\r\n";
        if (bytes.size() >= kFlushBytes) {
            file.write(bytes);
            bytes.resize(0); // keeps the buffer
        }
    });
    file.write(bytes);
    file.commit();
    return result;
}

} // namespace zv
