// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ZIP archives for tests: the names an archive holds, and archives made entry by entry, crafted
// ones too (any compression method number, a declared size that lies, very long names).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <optional>

namespace zv::test {

// The entry names of an archive in stored order; empty when it cannot be opened.
inline QStringList ZipEntryNames(const QString& zip)
{
    QStringList names;
    unzFile z = unzOpen64(QFile::encodeName(zip).constData());
    if (!z)
        return names;
    for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
        char name[8192];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        names << QString::fromUtf8(name);
    }
    unzClose(z);
    return names;
}

// The ZIP check sum (CRC-32) of the bytes.
inline quint32 ZipCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct ZipItem {
    QByteArray name;
    QByteArray bytes;
    int level = 1; // 0: stored
    // A raw entry: `bytes` go in as they are under this method number, declared as `declaredSize`
    // bytes unpacked (the true size when not given).
    std::optional<int> rawMethod{};
    std::optional<quint64> declaredSize{};
};

// Writes the items into a new archive; false when minizip refuses.
inline bool WriteZip(const QString& path, const QList<ZipItem>& items)
{
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    bool ok = true;
    for (const ZipItem& item : items) {
        zip_fileinfo info{};
        const bool raw = item.rawMethod.has_value();
        const int method = raw ? *item.rawMethod : (item.level == 0 ? 0 : Z_DEFLATED);
        ok = ok
             && zipOpenNewFileInZip4_64(z, item.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                        item.level, raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                        0, 0, 1 << 11, 1)
                    == ZIP_OK;
        for (qsizetype done = 0; ok && done < item.bytes.size(); done += 1 << 20) {
            const qsizetype n = std::min<qsizetype>(1 << 20, item.bytes.size() - done);
            ok = zipWriteInFileInZip(z, item.bytes.constData() + done, unsigned(n)) == ZIP_OK;
        }
        if (raw) {
            ok = ok
                 && zipCloseFileInZipRaw64(z, item.declaredSize.value_or(quint64(item.bytes.size())),
                                           ZipCrc(item.bytes))
                        == ZIP_OK;
        } else {
            ok = ok && zipCloseFileInZip(z) == ZIP_OK;
        }
    }
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

} // namespace zv::test
