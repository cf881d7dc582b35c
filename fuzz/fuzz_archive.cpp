// SPDX-License-Identifier: GPL-3.0-or-later
// The archive restore: any file is either restored into the folder or refused with zv::Error,
// and a refused restore leaves nothing behind beside the target.
#include "inputfile.h"
#include "base/error.h"
#include "store/archive.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString zip = WriteInputFile(QStringLiteral("mentes.zip"), data, size);
    const QString parent = FuzzFolder().filePath(QStringLiteral("cel"));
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
