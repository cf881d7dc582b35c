// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How GoogleTest shows Qt's strings and values in a failure: as text, not as bytes.
#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? "null" : v.typeName()) << " \"" << v.toString().toStdString() << '"';
}
