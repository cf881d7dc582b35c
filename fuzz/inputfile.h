// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzer's input as a file, for the readers that take a path.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// A temporary folder kept for the whole run.
inline QTemporaryDir& FuzzFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes the input under `name` in that folder and returns its path.
inline QString WriteInputFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = FuzzFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        __builtin_trap(); // the temporary folder must take the input
    return path;
}
