#include "exchange/delimited.h"

#include "base/codepage.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/dataset.h"

namespace zv {

namespace {

constexpr qsizetype kFlushBytes = 1 << 20;

QString valueText(const Field& field, const QVariant& value, const DelimitedOptions& options)
{
    if (IsBinaryValue(value))
        return kBlobText;
    if (field.type() == FieldType::Memo) {
        if (!options.joinMultiLine)
            return kBlobText;
        QString joined = JoinLines(textOfValue(value), QLatin1Char('|'));
        return joined.replace(options.delimiter, QLatin1Char(','));
    }
    return textOfValue(value);
}

void appendItem(QString& line, const QString& text, const DelimitedOptions& options)
{
    const QChar marker = options.marker;
    if (!marker.isNull()) {
        line += marker;
        if (text.contains(marker))
            line += QString(text).replace(marker, QString(2, marker));
        else
            line += text;
        line += marker;
    } else if (text.contains(options.delimiter) || text.contains(QLatin1Char('\r'))
               || text.contains(QLatin1Char('\n'))) {
        line += QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    } else {
        line += text;
    }
    line += options.delimiter;
}

} // namespace

QString DelimitedHeader(const DataSet& dataSet, const QList<int>& fields, const DelimitedOptions& options)
{
    QString line;
    if (options.noHeader)
        return line;
    for (const int i : fields) {
        const Field& f = dataSet.field(i);
        appendItem(line, options.useFieldNames ? f.name() : f.displayLabel(), options);
    }
    return line;
}

QString DelimitedLine(const DataSet& dataSet, int row, const QList<int>& fields, const DelimitedOptions& options)
{
    QString line;
    for (const int i : fields) {
        const Field& f = dataSet.field(i);
        appendItem(line, valueText(f, f.valueAt(row), options), options);
    }
    return line;
}

ExportResult WriteDelimited(const DataSet& dataSet, const QList<int>& fields, const DelimitedOptions& options,
                            const QString& path, const ExportProgress& progress)
{
    Database::ReadTransaction snapshot(dataSet.database());
    ExportFile file(path);
    const QByteArray lineEnd = QByteArrayLiteral("\r\n");
    QByteArray bytes = ToCp1250(DelimitedHeader(dataSet, fields, options)) + lineEnd;
    const ExportResult result = WriteRows(dataSet, progress, [&](int row) {
        bytes += ToCp1250(DelimitedLine(dataSet, row, fields, options));
        bytes += lineEnd;
        if (bytes.size() >= kFlushBytes) {
            file.write(bytes);
            bytes.clear();
        }
    });
    file.write(bytes);
    file.commit();
    return result;
}

} // namespace zv
