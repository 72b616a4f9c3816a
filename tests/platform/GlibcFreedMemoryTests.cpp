// The GNU C library's allocator as the program sets it up: freed pictures
// must go back to the system, not stay in the heap.
#include "platform/glibc/GlibcFreedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace tavelrow {
namespace {

#if defined(__GLIBC__)
// Called through a pointer the compiler cannot see through, so no
// allocation below is optimised away.
void *(*volatile allocate)(size_t) = std::malloc;
void (*volatile release)(void *) = std::free;

TEST(GlibcFreedMemory, APictureSizedBlockGetsItsOwnMappingAlsoAfterOneWasFreed)
{
    ASSERT_TRUE(GlibcFreedMemory::reachesTheAllocator());
    GlibcFreedMemory::keepLargeBlocksApart();
    // A decoded 1600 x 1000 picture. Left to itself, the allocator would
    // raise its mapping threshold past this size at the first free, and
    // put the next such block in the heap, where it stays after its free.
    const size_t picture = size_t(1600) * 1000 * 4;
    release(allocate(picture));
    for (int i = 0; i < 3; ++i) {
        const size_t mappedBefore = mallinfo2().hblks;
        void *block = allocate(picture);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1) << "block " << i;
        release(block);
        EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "block " << i;
    }
    // Small blocks stay in the heap.
    const size_t mappedBefore = mallinfo2().hblks;
    void *small = allocate(size_t(GlibcFreedMemory::ownMappingFromBytes) / 4);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
    release(small);
    GlibcFreedMemory().giveBack();
}
#else
TEST(GlibcFreedMemory, DoesNothingElsewhere)
{
    EXPECT_FALSE(GlibcFreedMemory::reachesTheAllocator());
    GlibcFreedMemory::keepLargeBlocksApart();
    GlibcFreedMemory().giveBack();
}
#endif

} // namespace
} // namespace tavelrow
