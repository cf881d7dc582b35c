#include "exchange/exportfile.h"

#include "base/error.h"
#include "base/paths.h"
#include "store/dataset.h"

#include <QDir>
#include <QFileInfo>

namespace zv {

ExportFile::ExportFile(const QString& path) : m_file(path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(QDir::toNativeSeparators(folder)));
    if (!m_file.open(QIODevice::WriteOnly))
        fail();
}

void ExportFile::write(const QByteArray& bytes)
{
    if (m_file.write(bytes) != bytes.size())
        fail();
}

void ExportFile::commit()
{
    if (!m_file.commit())
        fail();
}

void ExportFile::fail()
{
    const QString reason = m_file.errorString();
    m_file.cancelWriting();
    throw Error(QStringLiteral("A(z) %1 file nem írható: %2").arg(QDir::toNativeSeparators(m_file.fileName()), reason));
}

ExportResult WriteRows(const DataSet& dataSet, const ExportProgress& progress, const std::function<void(int row)>& write)
{
    ExportResult result;
    const int rows = dataSet.recordCount();
    for (int row = 0; row < rows; ++row) {
        if (progress && !progress(row)) {
            result.stopped = true;
            return result;
        }
        write(row);
        ++result.rows;
    }
    if (progress)
        progress(result.rows);
    return result;
}

QList<int> AllFieldIndexes(const DataSet& dataSet)
{
    QList<int> fields;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        fields << i;
    return fields;
}

bool IsBinaryValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray;
}

QString ExportPath(const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir::cleanPath(QDir(DocumentsFolder()).absoluteFilePath(name));
}

} // namespace zv
