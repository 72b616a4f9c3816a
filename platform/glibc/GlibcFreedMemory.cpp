#include "platform/glibc/GlibcFreedMemory.h"

// First, so that __GLIBC__ is known when it is asked below: without a C
// library header before it, the test is always false and nothing is done.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace tavelrow {

void GlibcFreedMemory::keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    // Setting either one also stops the allocator from moving them itself.
    mallopt(M_MMAP_THRESHOLD, ownMappingFromBytes);
    mallopt(M_TRIM_THRESHOLD, keptFreeTopBytes);
#endif
}

bool GlibcFreedMemory::reachesTheAllocator()
{
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

void GlibcFreedMemory::giveBack()
{
#if defined(__GLIBC__)
    // Every arena's free pages in the middle, and the main heap's top.
    malloc_trim(0);
#endif
}

} // namespace tavelrow
