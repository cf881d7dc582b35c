// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Allocator settings for the whole program, set once at start.

namespace zv {

// Keeps freed memory for reuse instead of handing large blocks back to the system at once. Long
// reports and exports allocate and free the same large buffers page after page (the PDF
// writer's compressor, page streams); handed back each time, every page paid for fresh, zeroed
// memory from the system, which cost a third of a long report's time.
void KeepFreedMemory();

// Hands the freed memory kept so far back to the system: called when a long run is over (a
// report's preview closed), so the program does not stay as large as its largest report.
void ReturnFreedMemory();

} // namespace zv
