#include "platform/glibc/GlibcFreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavelrow {

void GlibcFreedMemory::giveBack()
{
#if defined(__GLIBC__)
    // The allocator gives large blocks their own mappings only at first:
    // each one freed raises that threshold (up to 32 MB), so pictures end
    // up in its arenas, one per thread that decoded them, whose free pages
    // stay with the process until trimmed.
    malloc_trim(0);
#endif
}

} // namespace tavelrow
