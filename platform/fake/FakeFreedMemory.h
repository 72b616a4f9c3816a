#pragma once

#include "platform/FreedMemory.h"

#include <atomic>

namespace tavelrow {

// Counts how often memory was handed back.
class FakeFreedMemory : public FreedMemory {
public:
    std::atomic<int> calls{0};

    void giveBack() override { ++calls; }
};

} // namespace tavelrow
