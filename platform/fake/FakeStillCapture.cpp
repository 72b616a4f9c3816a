#include "platform/fake/FakeStillCapture.h"

namespace tavelrow {

QFuture<std::optional<CapturedStill>>
FakeStillCapture::captureStill(const std::optional<WindowHit> &window, int maxWidth, double x, double y)
{
    requests.append({window, maxWidth, x, y});
    auto promise = std::make_shared<QPromise<std::optional<CapturedStill>>>();
    promise->start();
    QFuture<std::optional<CapturedStill>> future = promise->future();
    m_pending.append(promise);
    if (!holdCaptures)
        finish(m_pending.size() - 1, result);
    return future;
}

void FakeStillCapture::finish(qsizetype index, const std::optional<CapturedStill> &still)
{
    if (index < 0 || index >= m_pending.size() || !m_pending[index])
        return;
    m_pending[index]->addResult(still);
    m_pending[index]->finish();
    m_pending[index].reset();
}

} // namespace tavelrow
