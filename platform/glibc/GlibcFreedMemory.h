#pragma once

#include "platform/FreedMemory.h"

namespace tavelrow {

// The GNU C library's allocator: returns the free pages of every arena, not
// just the top of the main heap. Elsewhere it does nothing.
class GlibcFreedMemory : public FreedMemory {
public:
    // Call once, first thing in main. Pictures (megabytes each) get
    // mappings of their own, which go back to the system the moment they
    // are freed; and a thread's arena keeps little free memory at its top.
    // Without this the allocator raises both limits after the first large
    // free (up to 32 and 64 MB), after which pictures live in the heaps,
    // one per thread that decoded them, and a heap's free top is never
    // given back by a trim.
    static void keepLargeBlocksApart();

    // The bounds set by keepLargeBlocksApart.
    static constexpr int ownMappingFromBytes = 1024 * 1024;
    static constexpr int keptFreeTopBytes = 1024 * 1024;

    // True where the calls above reach the GNU C library's allocator.
    static bool reachesTheAllocator();

    void giveBack() override;
};

} // namespace tavelrow
