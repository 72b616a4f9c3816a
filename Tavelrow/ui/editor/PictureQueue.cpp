#include "Tavelrow/ui/editor/PictureQueue.h"

namespace tavelrow::PictureQueue {

QThreadPool &pool()
{
    static QThreadPool *const queue = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        // A thread that waits this long for work ends, and comes back with
        // the next picture.
        made->setExpiryTimeout(30'000);
        return made;
    }();
    return *queue;
}

} // namespace tavelrow::PictureQueue
