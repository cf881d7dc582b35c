// SPDX-License-Identifier: GPL-3.0-or-later
#include "error.h"

#include <cerrno>
#include <cstring>

namespace zv {

// ENOSPC, EDQUOT and EFBIG all read as a full disk, and EACCES and EPERM as a missing right. Any
// other errno shows the system's text, decoded in the local 8-bit encoding.
QString WriteFailureReason(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Nincs elég hely a lemezen.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Nincs írási jog a mappához.");
    case EROFS:
        return QStringLiteral("A lemez csak olvasható.");
    case ENOENT:
        return QStringLiteral("A mappa nem létezik.");
    default:
        return QStringLiteral("Rendszerhiba: %1").arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

} // namespace zv
