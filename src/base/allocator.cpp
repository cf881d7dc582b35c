// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zv {

void KeepFreedMemory()
{
#if defined(__GLIBC__)
    // blocks up to 32 MB come from the heap, and up to 128 MB of its free top stays with us
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace zv
