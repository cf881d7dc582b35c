// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passwords are kept as one-way hashes (libsodium's crypto_pwhash_str); the typed password
// keeps its classic limit of 10 characters.
#include <QString>

namespace zv {

class Database;

inline constexpr int kPasswordLength = 10;
// Room a stored hash needs in felhasznalo.jelszo.
inline constexpr int kPasswordHashLength = 128;

// The stored form of a new password: the hash of its first 10 characters.
// Raises zv::Error for an empty password and when the hash cannot be made (out of memory).
QString HashPassword(const QString& typed);

// Whether a stored value is a hash made by HashPassword (and not a password kept in clear text by
// databases of the earlier generation).
bool IsPasswordHash(const QString& stored);

// Whether the typed text is the password behind `stored`. A stored empty (null) password, or a
// value that is not a hash, never matches; nor does an empty typed text or one longer than 10
// characters. Every call does the work of one check, also when it cannot match, so that an
// unknown user answers no faster than a wrong password (pass an empty `stored` for that).
bool PasswordMatches(const QString& stored, const QString& typed);

// Gives the user with this code (matched exactly) a new password, stored as its hash and
// written through at once. The hash goes in with its own statement, not through a table's
// edit buffer: a store made with the old 10-character field would cut it there.
// `current` is the stored password the user was checked against: when another copy has changed
// or deleted the user since, nothing is stored and zv::Error says so.
void StorePassword(Database& db, const QString& user, const QString& current, const QString& typed);

// Administrators other than `except` (a user code; empty: none left out) whose stored password
// can be typed; the login needs at least one.
int AdministratorsWithPassword(Database& db, const QString& except = QString());

// Whether the login is switched on while no administrator could log in: then nobody could get
// into the database, nor switch the login off. False while a table of the two is missing.
bool LoginLocksEveryoneOut(Database& db);

} // namespace zv
