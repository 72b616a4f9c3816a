#include "TavelrowKit/SharedWork.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tavelrow::SharedWork {

namespace {

// Outlives the call when a helper starts only after everything was done:
// such a helper finds no index left and leaves without touching the work.
struct Batch {
    std::function<void(int)> work;
    int count = 0;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;

    void drain()
    {
        for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
            work(index);
            std::lock_guard lock(mutex);
            if (++done == count)
                finished.notify_all();
        }
    }
};

} // namespace

void run(int count, const std::function<void(int)> &work, QThreadPool *pool)
{
    if (count <= 0)
        return;
    if (count == 1) {
        work(0);
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->work = work;
    batch->count = count;
    if (!pool)
        pool = QThreadPool::globalInstance();
    for (int helper = 1; helper < count; ++helper) {
        if (!pool->tryStart([batch] { batch->drain(); }))
            break;
    }
    batch->drain();
    std::unique_lock lock(batch->mutex);
    batch->finished.wait(lock, [&] { return batch->done == batch->count; });
}

} // namespace tavelrow::SharedWork
