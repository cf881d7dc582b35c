// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fee generation: for one month, every fee assignment (ugyfel_fiztip) due in exactly that month
// gets one unpaid fee item (dijfizet) and its due month moves on by its interval.
//
// Each due row's new item and its moved due month are stored together in one transaction, so
// there is never an item without the move or a move without the item. Rows are committed in
// batches; a run that breaks off (an error, or the progress throwing) keeps every row visited
// before the break and nothing of the rows after it.
//
// Several copies may run at once: a due row is written only while it still holds exactly what
// this run read; a row another copy has changed meanwhile is passed by and counted, so no
// assignment gets two items for one month (except rows with interval 0, which stay due and get
// an item every run), and the user is told to run the month again for the rest.
#include "base/progress.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace zv {

class Database;

// A due row whose next due month cannot be computed: it got no item and kept its due month.
struct UnadvancedAssignment {
    enum class Reason {
        NoInterval,        // honap is empty
        IntervalNotWhole,  // honap holds text or a fraction
        NotAMonth,         // the month entered is no real month
        BeyondTheCalendar, // the next due month would fall outside the years 1 to 9999
    };
    int assignment = 0; // ugyfel_fiztip
    QVariant member;    // ugyfel
    QVariant feeKind;   // fiztip
    Reason reason = Reason::NotAMonth;
    QVariant interval; // honap as stored
};

struct FeeGenerationResult {
    int visited = 0;        // assignment rows looked at
    int created = 0;        // items created, one per moved assignment
    int movedMeanwhile = 0; // due when read, but changed or deleted by another copy before the write
    QList<UnadvancedAssignment> unadvanced;
    QString error; // not empty: the run broke off with this message
};

// The month after `month` ("yyyymm", characters 1-4 the year, 5-6 the month, each read loosely)
// moved on by `interval` months, as "yyyymm". Nothing when the interval is empty or not a whole
// number, or the month or the result is not a real month of the years 1 to 9999; `why` then
// says which.
std::optional<QString> NextDueMonth(const QString& month, const QVariant& interval,
                                    UnadvancedAssignment::Reason* why = nullptr);

// Runs the generation for `month`, compared as stored text with each row's esedekes exactly as
// given. Errors of the store end the run and come back in `error`. The total is the assignment
// rows, the step the rows visited (the current one included), told before each row: a step that
// throws breaks the run off before that row is processed.
FeeGenerationResult GenerateFees(Database& db, const QString& month, const Progress& progress = {});

// The message for the user about a finished or broken-off run: the error, then the due rows left
// without an item. Empty when there is nothing to tell.
QString FeeGenerationMessage(Database& db, const QString& month, const FeeGenerationResult& result);

} // namespace zv
