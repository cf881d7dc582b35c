// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo club of the test database, and made-up members with realistic Hungarian names and
// addresses (the large benchmark database uses the same generator).
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace zv {

class Database;

// The demo's membership types and sections, keyed 1, 2, ... in this order.
const QStringList& DemoTypeNames();
const QStringList& DemoSectionNames();

struct DemoMember {
    QString name;       // family name first, as Hungarians write it
    QString maidenName; // married women only
    QString mother;
    QString birthPlace;
    QDate born;
    QString phone;
    QString mobile;
    QString postalCode; // one that the postal-code table knows
    QString town;
    QString street;
    QString idCard;
    QString email; // empty for some
    QDate joined;
    QDate left; // null while active
    bool active = true;
    int type = 1;    // key in DemoTypeNames()
    int section = 1; // key in DemoSectionNames()
};

// `count` members made up from name and address lists; the same seed and day give the same
// members. Ages, joining and leaving dates are reckoned back from `today`.
std::vector<DemoMember> MakeDemoMembers(int count, unsigned seed, const QDate& today);

// Adds the members to `ugyfel` with keys and membership numbers following the largest ones, and
// returns the key of the first. Many members go in much faster inside one write transaction.
int AppendMembers(Database& db, const std::vector<DemoMember>& members);

// The demo club's master data in a database that holds none yet: the club record, the
// sections and types above, four fee kinds (fiztip 1..4: monthly, quarterly, yearly, and a
// one-off camp fee) and three label layouts.
void FillDemoClub(Database& db);

// The whole demo: the club, a few dozen members (some of them inactive) with fee assignments,
// fee items (some paid) and notes. Dates are reckoned back from zv::today().
void FillDemoData(Database& db);

} // namespace zv
