// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Members from a semicolon-separated text: one member per line, the first line a header that
// is skipped, blank lines skipped. Items (between semicolons; quotes mean nothing and stay) are
// trimmed and stored in this order: name, number, type, birthplace, birth date, phone, postal
// code, town, address, identity card, membership date, joining date, leaving date, mother's
// name, mobile, fax, e-mail, section; items after the 18th are ignored, missing ones are empty.
// Numbers keep only their digits, commas and points and must then read as a whole number, else
// 0 ("-5" gives 5, "12.5" 0); an empty or unreadable date stores no date; texts are cut to their
// field. Each member gets the next free key and "I" for active.
//
// The import is all or nothing: the lines are converted and stored in one transaction; a line
// that cannot be stored stops it with the line's number and the reason, and nothing is stored,
// so the corrected text can simply be imported again.
#include "base/progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zv {

class Database;

// The file's text: UTF-16 after its byte-order mark, UTF-8 when the bytes are valid UTF-8 (a
// byte-order mark is dropped), else code page 1250. A file that is not text (a control
// character other than tab and line ends: a NUL, binary bytes) is refused whole with the line
// named (zv::Error).
QString DecodeImportText(const QByteArray& bytes);

inline constexpr int kImportItems = 18;

// The fields the items fill, in item order.
const QStringList& ImportFieldNames();
// Stores the members of the text; returns how many were added. The step is the lines stored,
// told after each one.
int ImportMembers(Database& db, const QString& text, const Progress& progress = {});

} // namespace zv
