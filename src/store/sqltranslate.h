// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Statements written for the classic file-based SQL dialect name column types the store does not
// have: CREATE TABLE beallit ( beallit AUTOINC, vanbelep CHAR(1), PRIMARY KEY (beallit));
// This turns the type names of CREATE TABLE and ALTER TABLE ... ADD into the store's own, so a
// table made this way is typed like one the program creates. Everything else passes unchanged.
//   AUTOINC                            -> INTEGER PRIMARY KEY AUTOINCREMENT (its PRIMARY KEY
//                                         clause is then dropped)
//   CHAR(n), CHARACTER(n), VARCHAR(n)  -> VARCHAR(n)   (CHAR alone: VARCHAR(1))
//   INT, SMALLINT, SHORT, LONG         -> INTEGER
//   FLOAT, DOUBLE, NUMERIC, DECIMAL, MONEY, NUMBER -> REAL
//   TIMESTAMP                          -> DATETIME
//   BLOB(n,1) (a memo)                 -> TEXT
#include <QString>
#include <QStringList>

namespace zv {

QString translateSql(const QString& sql);

} // namespace zv

namespace zv {

// The first statement of a text in the server's dialect, and the rest of the text untouched.
// Parameters ("?", "?NNN", ":name") become "$n" (one number per name); "x IS value" becomes
// "x IS NOT DISTINCT FROM value"; quoted names are lower-cased as the server stores them
// unquoted; COLLATE HUNGARIAN and HUNGARIAN_EXACT name the server's Hungarian collations; "a LIKE b" compares both
// sides folded by zv_fold, as the embedded store's LIKE does, with no escape character unless
// one is given; UPPER and LOWER change every letter whatever the database's locale; the embedded
// store's functions and type names become the server's (instr,
// ifnull, group_concat, datetime, REAL, DATETIME, BOOLEAN, AUTOINCREMENT keys, BEGIN IMMEDIATE).
// "[...]" stays an array subscript. A construct the server has nothing like (PRAGMA,
// strftime(), GLOB...) is named in `refusal`; such a statement must not be sent.
//
// The program's own statements are written in what both back ends read alike ("= ?" or
// "IS NULL", "IS NOT DISTINCT FROM"); the full translation is for the SQL window's free text.
struct ServerStatement {
    QString text; // empty: the statement is blank
    QString tail;
    QStringList parameters;  // per "$n": ":name", or "" for a "?"
    bool namesRowid = false; // the text names a row id itself
    bool readOnly = false;
    QString refusal; // the construct the server cannot carry, when there is one
};
ServerStatement translateForServer(const QString& sql);

// The server's name of the Hungarian collation, created with the schema.
inline constexpr const char* kServerCollation = "zv_hungarian";
// Hungarian order where only equal texts are equal (case tells "Kiss" from "KISS"): the ICU
// collation the server brings, as it brings "und-x-icu".
inline constexpr const char* kServerExactCollation = "\"hu-HU-x-icu\"";
// The server's logical type: 0 or 1, as the embedded store keeps it (a server boolean would
// refuse the program's integers).
inline constexpr const char* kServerLogical = "zv_logical";

} // namespace zv
