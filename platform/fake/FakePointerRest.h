#pragma once

#include "platform/PointerRest.h"

#include <QList>

#include <vector>

namespace tavelrow {

// Reads at rest made up by a test: `reads`, oldest first, answer as the
// live reader's kept reads do.
class FakePointerRest : public PointerRest {
public:
    std::vector<RestRead> reads;
    // What stillShows answers.
    std::optional<bool> shows = false;
    // The picture of every read, its click where the press lies.
    QByteArray png = QByteArrayLiteral("picture at rest");

    bool started = false;
    QList<qint64> presses;
    int showsAsked = 0;

    void start() override { started = true; }
    void stop() override { started = false; }
    void pressed(qint64 arrivedAt) override { presses.append(arrivedAt); }
    QList<qint64> changes;
    std::function<void(qint64)> changeListener() override
    {
        if (!started)
            return {};
        return [this](qint64 at) { changes.append(at); };
    }

    std::optional<RestRead> readFor(QPoint press, qint64 after, qint64 before, int waitMs) override
    {
        (void)waitMs;
        return RestReads::latestFitting(reads, press, after, before);
    }

    std::optional<bool> stillShows(const RestRead &read, int timeoutMs) override
    {
        (void)read;
        (void)timeoutMs;
        ++showsAsked;
        return shows;
    }

    QFuture<std::optional<CapturedStill>> picture(const RestRead &read, int maxWidth, double x,
                                                  double y) override
    {
        (void)maxWidth;
        if (!read.pixels)
            return QtFuture::makeReadyFuture(std::optional<CapturedStill>());
        const ScreenRect &a = read.pixels->area;
        return QtFuture::makeReadyFuture(std::optional<CapturedStill>(
            CapturedStill{png, NormPoint{(x - a.x) / a.width, (y - a.y) / a.height}}));
    }
};

} // namespace tavelrow
