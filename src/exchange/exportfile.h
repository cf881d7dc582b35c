// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every export shares: the file it writes, the fields it takes from a data set, the plain
// text of a value and the walk over the rows.
#include "base/progress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace zv {

class DataSet;
class Field;

struct ExportResult {
    int rows = 0;         // data rows written
    bool stopped = false; // the progress report asked to stop before the last row
};

// A file that appears under its name only when complete: the bytes go to a file without a name
// in the same folder (made when missing), named and renamed over the name by commit(); an
// existing file keeps its permissions. Without a commit nothing is left behind, even after a
// kill. Failures throw zv::Error naming the file and the reason (no room on the disk...).
class ExportFile {
public:
    explicit ExportFile(const QString& path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    void write(const QByteArray& bytes);
    void commit();

private:
    [[noreturn]] void fail(int err);
    void discard();
    QString m_path;
    QByteArray m_target;   // the name, encoded
    QByteArray m_workName; // the work file's name once it has one
    int m_fd = -1;
};

// Calls `write` for each row of the data set from the first: the total is the row count, the
// step the rows written, told before each row and once at the end; stops before a row when the
// progress asks to.
ExportResult WriteRows(const DataSet& dataSet, const Progress& progress, const std::function<void(int row)>& write);

// The checked fields of an export: indexes into the data set, in its field order.
QList<int> AllFieldIndexes(const DataSet& dataSet);

// Raw bytes (a picture, a binary column) have no text: exports write "BLOB" for them.
inline const QString kBlobText = QStringLiteral("BLOB");
bool IsBinaryValue(const QVariant& value);

// Where an export file goes: a name without a folder (or relative) in the documents folder, a
// full path as it is. DocumentsFolder() is empty only when the system has no home.
QString ExportPath(const QString& name);

} // namespace zv
