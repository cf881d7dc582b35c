// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The C library's number formatting, independent of the user's locale.

namespace zv {

// Sets LC_NUMERIC back to "C". Qt's application object takes the whole locale from the
// environment, and under a Hungarian locale the C library then writes and reads numbers with a
// decimal comma: the libraries that format numbers through it (the .xlsx writer's XML among them)
// would write files no other program reads. Call right after the application object is made;
// display formatting stays with QLocale.
void KeepCNumberFormat();

} // namespace zv
