#pragma once

#include "Tavelrow/ui/editor/PictureQueue.h"

#include <QSemaphore>

#include <utility>

namespace tavelrow::testing {

// The picture queue's one thread held up, as by a picture that takes long,
// until open() or the end of the scope.
struct HeldQueue {
    HeldQueue()
    {
        PictureQueue::pool().start([this] { gate.acquire(); });
    }
    ~HeldQueue() { open(); }
    void open()
    {
        if (!std::exchange(opened, true))
            gate.release();
    }
    QSemaphore gate;
    bool opened = false;
};

} // namespace tavelrow::testing
