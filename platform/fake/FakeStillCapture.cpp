#include "platform/fake/FakeStillCapture.h"

namespace tavelrow {

QFuture<std::optional<CapturedStill>>
FakeStillCapture::captureStill(const std::optional<WindowHit> &window, int maxWidth, double x, double y)
{
    requests.append({window, maxWidth, x, y});
    auto promise = std::make_shared<QPromise<std::optional<CapturedStill>>>();
    promise->start();
    QFuture<std::optional<CapturedStill>> future = promise->future();
    pending_.append(promise);
    if (!holdCaptures)
        finish(pending_.size() - 1, result);
    return future;
}

void FakeStillCapture::finish(qsizetype index, const std::optional<CapturedStill> &still)
{
    if (index < 0 || index >= pending_.size() || !pending_[index])
        return;
    pending_[index]->addResult(still);
    pending_[index]->finish();
    pending_[index].reset();
}

} // namespace tavelrow
