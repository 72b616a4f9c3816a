#pragma once

#include "platform/FreedMemory.h"

namespace tavelrow {

// The GNU C library's allocator: returns the free pages of every arena, not
// just the top of the main heap. Elsewhere it does nothing.
class GlibcFreedMemory : public FreedMemory {
public:
    void giveBack() override;
};

} // namespace tavelrow
