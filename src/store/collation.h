// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hungarian alphabetical order without regard to letter case ("Aba" < "Ábel" < "Ada",
// "Cukor" < "Csaba"), and the case folding used for case-insensitive matching.
#include <QCollatorSortKey>
#include <QString>

namespace zv {

// Case-insensitive text: what ordering and case-insensitive comparisons work on.
QString foldCase(const QString& text);
// <0, 0 or >0 in Hungarian alphabetical order; letter case does not count.
int compareHungarian(const QString& a, const QString& b);
// A key that compares like compareHungarian, for sorting many texts at once.
QCollatorSortKey hungarianSortKey(const QString& text);
// The same order with letter case telling apart texts that compareHungarian holds equal
// ("kiss" < "Kiss" < "KISS"); 0 also for texts that differ only in their code points' form.
int compareHungarianCased(const QString& a, const QString& b);

} // namespace zv
