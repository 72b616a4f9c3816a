#pragma once

#include "platform/FreedMemory.h"

#include <atomic>
#include <functional>

namespace tavelrow {

// Counts how often memory was handed back, and lets a test look at the
// program at that moment.
class FakeFreedMemory : public FreedMemory {
public:
    std::atomic<int> calls{0};
    std::function<void()> onGiveBack;

    void giveBack() override
    {
        ++calls;
        if (onGiveBack)
            onGiveBack();
    }
};

} // namespace tavelrow
