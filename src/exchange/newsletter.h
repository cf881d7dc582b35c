// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address table of the newsletter program: the table "emil" refilled from every member
// with an e-mail address (active or not), one row each, not yet sent, with group, month and day
// 0. Emptying and refilling are one transaction: a failure leaves the earlier addresses, sent
// flags included, as they were.
#include <QString>

namespace zv {

class Database;

// The member selection, column for column as the table "emil" takes it.
QString NewsletterSelection();

struct NewsletterFill {
    int moved = 0;
    int notMoved = 0; // rows the table refused or whose values did not fit
};
NewsletterFill FillNewsletterTable(Database& db);

// ProgramFolder + "Hirlevel.exe".
QString NewsletterProgramPath();

} // namespace zv
