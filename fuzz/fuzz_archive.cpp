// The archive restore: any file is either restored into the folder or refused with zv::Error,
// and a refused restore leaves nothing behind beside the target.
#include "base/error.h"
#include "store/archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("mentes.zip"));
    QFile file(zip);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        __builtin_trap(); // the temporary folder must take the input
    file.close();
    const QString parent = dir.filePath(QStringLiteral("cel"));
    QDir().mkpath(parent);
    const QString target = QDir(parent).filePath(QStringLiteral("Data"));
    bool restored = true;
    try {
        zv::RestoreArchive(zip, target);
    } catch (const zv::Error&) {
        restored = false;
    }
    const QStringList left = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!restored && !left.isEmpty())
        __builtin_trap(); // a refused restore left files beside the target
    QDir(parent).removeRecursively();
    return 0;
}
