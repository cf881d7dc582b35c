// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader: any bytes read, looked up, changed and written back, and read again
// to the same values.
#include "base/error.h"
#include "base/inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    zv::IniDocument doc(bytes);
    // the first line's key names a section and a key to look up and change
    const QString section = QString::fromLatin1(bytes.left(8));
    const QString key = QString::fromLatin1(bytes.mid(8, 8));
    doc.text(section, key);
    doc.integer(section, key, 9);
    doc.flag(QStringLiteral("Alapertek"), QStringLiteral("TeljesKep"), true);
    const QString value = QString::fromUtf8(bytes.right(16));
    doc.setText(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"), value);
    doc.removeKey(section, key);
    const zv::IniDocument again(doc.toBytes());
    if (again.text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"))
        != doc.text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")))
        __builtin_trap(); // a written value must read back as written
    return 0;
}
