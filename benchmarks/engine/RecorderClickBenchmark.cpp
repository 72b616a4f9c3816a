// How long a click takes to become a step: 100 synthesised clicks, ten a
// second, on a 1600 x 1000 window of the test target program, recorded by
// the step recorder over the live display and accessibility bus. It prints
// the median and 95th percentile of the time from sending a click to the
// step's delivery, and whether every step arrived, in click order.
//
// It needs the live session of the tests and a screen larger than the
// window; run it by hand:
//
//   TAVELROW_HARNESS_SCREEN=1920x1200x24 scripts/harness build/benchmarks/engine/RecorderClickBenchmark
//
// Figures to aim for: p95 at most 150 ms, no click lost, order kept.

#include "Tavelrow/engine/StepRecorder.h"
#include "platform/DesktopEntries.h"
#include "platform/ScreenLockSecureInput.h"
#include "platform/atspi/AXReader.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace tavelrow;

namespace {

constexpr int clickCount = 100;
constexpr int clickIntervalMs = 100;
constexpr int windowWidth = 1600;
constexpr int windowHeight = 1000;

// Spins the event loop until `done` or the time is up.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = size_t(std::clamp(p * double(values.size() - 1) + 0.5, 0.0,
                                           double(values.size() - 1)));
    return values[index];
}

void ClickToStep(benchmark::State &state)
{
    testing::SyntheticInput input;
    if (!input.isValid()) {
        state.SkipWithError("needs the live session: run under scripts/harness");
        return;
    }
    live::TargetProcess target({"--at", "0,0", "--size",
                                QString("%1,%2").arg(windowWidth).arg(windowHeight)});
    if (!target.waitShown() || target.window().width() != windowWidth) {
        state.SkipWithError("the 1600 x 1000 target window did not show; is the screen large enough?");
        return;
    }

    DesktopEntries entries({}, "C");
    X11WindowLookup windows(entries);
    AXReader elements(windows);
    X11StillCapture capture;
    X11RunningApplications applications(entries);
    ScreenLockSecureInput secureInput;
    SessionPermissions permissions;
    std::unique_ptr<GlobalInput> globalInput = makeX11GlobalInput();
    StepRecorder recorder({*globalInput, windows, elements, capture, applications, secureInput,
                           permissions});

    // Each click lands on its own spot of a 10 x 10 grid over the list, far
    // from the one before (so no two make a double click) and from every
    // other (so the step's click point tells which click it was).
    const QRect area = target.widget("list").adjusted(10, 10, -10, -10);
    std::vector<QPoint> spots;
    for (int i = 0; i < clickCount; ++i) {
        const int slot = (i * 37) % clickCount;
        spots.emplace_back(area.left() + (slot % 10) * area.width() / 10,
                           area.top() + (slot / 10) * area.height() / 10);
    }
    const QPoint centre = area.center();
    if (!spinUntil([&] { return elements.elementAtPoint(centre.x(), centre.y()).has_value(); }, 20000)) {
        state.SkipWithError("the target does not answer over the accessibility bus");
        return;
    }

    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> sent(clickCount, -1);
        std::vector<std::pair<qint64, Step>> arrived;
        recorder.configure(
            2400, true,
            [&](Step step, std::optional<QByteArray>) { arrived.emplace_back(clock.nsecsElapsed(), std::move(step)); },
            [](Date) {});
        if (!recorder.start()) {
            state.SkipWithError("the recorder could not start");
            return;
        }

        int next = 0;
        QTimer pacer;
        pacer.setTimerType(Qt::PreciseTimer);
        pacer.setInterval(clickIntervalMs);
        QObject::connect(&pacer, &QTimer::timeout, [&] {
            if (next >= clickCount) {
                pacer.stop();
                return;
            }
            sent[size_t(next)] = clock.nsecsElapsed();
            input.click(spots[size_t(next)]);
            ++next;
        });
        pacer.start();
        const bool complete = spinUntil([&] { return arrived.size() >= size_t(clickCount); },
                                        clickCount * clickIntervalMs + 30000);
        pacer.stop();
        recorder.stop();
        bool drained = false;
        recorder.afterQueuedJobs([&] { drained = true; });
        spinUntil([&] { return drained; }, 30000);

        // Which click each step belongs to, by where it was clicked.
        std::vector<double> latencies;
        bool inOrder = true;
        int previous = -1;
        for (const auto &[when, step] : arrived) {
            int index = -1;
            if (step.click) {
                const QRect w = target.window();
                const QPoint at(int(std::lround(w.x() + step.click->x * w.width())),
                                int(std::lround(w.y() + step.click->y * w.height())));
                for (int i = 0; i < clickCount; ++i)
                    if ((spots[size_t(i)] - at).manhattanLength() <= 2)
                        index = i;
            }
            if (index < 0 || index <= previous)
                inOrder = false;
            if (index >= 0) {
                latencies.push_back(double(when - sent[size_t(index)]) / 1e6);
                previous = index;
            }
        }

        const double median = latencies.empty() ? 0 : percentile(latencies, 0.5);
        const double p95 = latencies.empty() ? 0 : percentile(latencies, 0.95);
        state.counters["median_ms"] = median;
        state.counters["p95_ms"] = p95;
        state.counters["steps"] = double(arrived.size());
        std::printf("clicks sent %d, steps delivered %zu, all in click order: %s\n", next,
                    arrived.size(), inOrder && complete ? "yes" : "NO");
        std::printf("click to step: median %.1f ms, p95 %.1f ms (aim: p95 <= 150 ms)\n", median, p95);
        if (!complete || !inOrder)
            state.SkipWithError("steps were lost or out of order");
    }
}

BENCHMARK(ClickToStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
