#pragma once

#include "platform/StillCapture.h"

#include <QList>
#include <QPromise>

#include <memory>

namespace tavelrow {

// Pictures made up by a test. By default every capture finishes at once with
// `result`; with `holdCaptures` each stays pending until the test finishes it
// with finish(), in any order.
class FakeStillCapture : public StillCapture {
public:
    struct Request {
        std::optional<WindowHit> window;
        int maxWidth = 0;
        double x = 0;
        double y = 0;
    };

    std::optional<CapturedStill> result;
    bool holdCaptures = false;
    QList<Request> requests;

    QFuture<std::optional<CapturedStill>>
    captureStill(const std::optional<WindowHit> &window, int maxWidth, double x, double y) override;

    // Finishes the held capture number `index` (in request order).
    void finish(qsizetype index, const std::optional<CapturedStill> &still);

private:
    QList<std::shared_ptr<QPromise<std::optional<CapturedStill>>>> m_pending;
};

} // namespace tavelrow
