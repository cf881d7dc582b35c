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

namespace zv {

QString translateSql(const QString& sql);

} // namespace zv
