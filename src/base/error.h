// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one exception type: it carries a Hungarian message meant for the user, so the
// general error report can show it as it is.
#include <QString>
#include <stdexcept>

namespace zv {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Why writing a file failed (an errno value), in words the user can act on: no room on the disk,
// no write right, a read-only disk, a missing folder; the system's own words otherwise.
QString WriteFailureReason(int err);

} // namespace zv
