// How long a click takes to become a step: 100 synthesised clicks, ten a
// second, on a 1600 x 1000 window of the test target program, recorded by
// the step recorder over the live display and accessibility bus. It prints
// the median and 95th percentile of the time from sending a click to the
// step's delivery, whether every step arrived in click order, and the
// recorder's resident memory above its idle figure. In the same run it
// times the floor of one click: reading the clicked element, a
// shared-memory grab of the window and a plain PNG encode (zlib level 1,
// every row filtered against the row above), on one thread and with the
// encode spread over the machine's cores. The floor takes turns with the
// rounds (floor, round, floor, round, ..., floor), so a busy spell of the
// machine weighs on both alike; it prints the ratios of the medians and of
// the 95th percentiles, and the load average before and after.
//
// It needs the live session of the tests and a screen larger than the
// window; run it by hand:
//
//   TAVELROW_HARNESS_SCREEN=1920x1200x24 scripts/harness build/benchmarks/engine/RecorderClickBenchmark
//
// TAVELROW_BENCH_WINDOW=2400x1500 picks another window size (with a screen
// to match, e.g. 2560x1600x24); `taskset -c 0,1` in front of the program
// gives the two-core figures.

#include "Tavelrow/engine/StepRecorder.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/SharedWork.h"
#include "platform/glibc/GlibcFreedMemory.h"
#include "platform/atspi/AXReader.h"
#include "platform/x11/X11Image.h"
#include "platform/x11/X11SharedImages.h"
#include "platform/x11/X11StillCapture.h"
#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include "benchmarks/support/LiveRecorder.h"
#include "benchmarks/support/ProcessMemory.h"
#include "benchmarks/support/Spread.h"
#include "benchmarks/support/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using tavelrow::bench::loadAverage;
using tavelrow::bench::percentile;

using namespace tavelrow;

namespace {

constexpr int clickCount = 100;
constexpr int clickIntervalMs = 100;

// Rounds of 100 clicks; the figures printed last are over all of their clicks.
int rounds()
{
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_BENCH_ROUNDS");
    return wanted > 0 ? wanted : 3;
}

QSize windowSize()
{
    const QList<QByteArray> parts = qgetenv("TAVELROW_BENCH_WINDOW").split('x');
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
        return QSize(parts[0].toInt(), parts[1].toInt());
    return QSize(1600, 1000);
}

// The plain operations a click cannot do without, timed on this machine
// now: each sample does all of them once, as one click would.
struct FloorSamples {
    std::vector<double> oneThread;
    std::vector<double> allCores;
    std::vector<double> element, grab, encodeOneThread, encodeAllCores;

    void add(const FloorSamples &turn)
    {
        for (auto [to, from] : {std::pair{&oneThread, &turn.oneThread}, std::pair{&allCores, &turn.allCores},
                                std::pair{&element, &turn.element}, std::pair{&grab, &turn.grab},
                                std::pair{&encodeOneThread, &turn.encodeOneThread},
                                std::pair{&encodeAllCores, &turn.encodeAllCores}})
            to->insert(to->end(), from->begin(), from->end());
    }
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One turn of the floor: `samples` clicks' worth of plain work.
FloorSamples measureFloor(AXReader &elements, x11::X11Connection &x, x11::X11SharedImages &shared,
                          const QRect &window, const QPoint &spot, int samples)
{
    FloorSamples floor;
    const int cores = std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(elements.elementAtPoint(spot.x(), spot.y()));
        const double element = msSince(timer);
        timer.restart();
        std::optional<QImage> picture =
            x11::grabDrawable(x, x.root(), window.x(), window.y(), window.width(), window.height(),
                              x.screen()->root_depth, x.screen()->root_visual, &shared);
        if (!picture)
            return floor;
        // The encode works on a picture of its own (the segment is for
        // the next grab); the copy is not part of the floor.
        const double grab = msSince(timer);
        const QImage image = picture->copy();
        picture.reset();
        timer.restart();
        benchmark::DoNotOptimize(PngEncoder::encode(image, {1, 1}));
        const double encodeOne = msSince(timer);
        timer.restart();
        benchmark::DoNotOptimize(PngEncoder::encode(image, {1, std::min(cores, image.height())}));
        const double encodeAll = msSince(timer);
        floor.element.push_back(element);
        floor.grab.push_back(grab);
        floor.encodeOneThread.push_back(encodeOne);
        floor.encodeAllCores.push_back(encodeAll);
        floor.oneThread.push_back(element + grab + encodeOne);
        floor.allCores.push_back(element + grab + encodeAll);
    }
    return floor;
}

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

void ClickToStep(benchmark::State &state)
{
    tavelrow::testing::SyntheticInput input;
    if (!input.isValid()) {
        state.SkipWithError("needs the live session: run under scripts/harness");
        return;
    }
    const QSize size = windowSize();
    live::TargetProcess target({"--at", "0,0", "--size",
                                QString("%1,%2").arg(size.width()).arg(size.height())});
    if (!target.waitShown() || target.window().size() != size) {
        state.SkipWithError("the target window did not show at its size; is the screen large enough?");
        return;
    }
    std::printf("window %d x %d, %d cores\n", size.width(), size.height(), QThread::idealThreadCount());

    bench::LiveRecorder live;
    AXReader &elements = live.elements;
    X11StillCapture &capture = live.capture;
    StepRecorder &recorder = live.recorder;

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

    x11::X11Connection floorConnection;
    x11::X11SharedImages floorImages(floorConnection);
    constexpr int floorSamplesPerTurn = 15;
    const auto floorTurn = [&] {
        return measureFloor(elements, floorConnection, floorImages, target.window(), centre, floorSamplesPerTurn);
    };
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    // Warms the connection, its segment and the codec; not counted.
    measureFloor(elements, floorConnection, floorImages, target.window(), centre, 3);
    FloorSamples floor;
    std::vector<double> allLatencies;
    // One picture first, so the connection and its segment are set up
    // before the idle figure is taken.
    {
        auto first = capture.captureStill(std::nullopt, 2400, centre.x(), centre.y());
        spinUntil([&] { return first.isFinished(); }, 10000);
    }

    std::vector<double> memories;
    int roundsInOrder = 0;
    int roundsRun = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const FloorSamples before = floorTurn();
        floor.add(before);
        state.ResumeTiming();
        ++roundsRun;
        const bool peakMeasurable = bench::resetPeak();
        const qint64 idleKiB = bench::statusKiB("VmRSS:");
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

        const double median = percentile(latencies, 0.5);
        const double p95 = percentile(latencies, 0.95);
        const qint64 peakKiB = bench::statusKiB("VmHWM:");
        const double pictureMiB = double(size.width()) * size.height() * 4 / (1 << 20);
        state.counters["median_ms"] = median;
        state.counters["p95_ms"] = p95;
        state.counters["steps"] = double(arrived.size());
        std::printf("clicks sent %d, steps delivered %zu, all in click order: %s\n", next,
                    arrived.size(), inOrder && complete ? "yes" : "NO");
        std::printf("click to step: median %.1f ms, p95 %.1f ms\n", median, p95);
        const double turnMedian = percentile(before.oneThread, 0.5);
        const double turnP95 = percentile(before.oneThread, 0.95);
        if (turnMedian > 0)
            std::printf("floor turn before it (one thread): median %.1f ms, p95 %.1f ms; ratio median %.2fx,"
                        " p95 %.2fx\n",
                        turnMedian, turnP95, median / turnMedian, p95 / turnP95);
        allLatencies.insert(allLatencies.end(), latencies.begin(), latencies.end());
        if (peakMeasurable && idleKiB > 0 && peakKiB > 0) {
            std::printf("resident memory: idle %.1f MiB, peak while recording %.1f MiB = %.2f pictures"
                        " (%.1f MiB each) above idle\n",
                        double(idleKiB) / 1024, double(peakKiB) / 1024,
                        (double(peakKiB - idleKiB) / 1024) / pictureMiB, pictureMiB);
            memories.push_back((double(peakKiB - idleKiB) / 1024) / pictureMiB);
        }
        if (complete && inOrder)
            ++roundsInOrder;
        std::fflush(stdout);
    }

    // The last turn of the floor, so every round has one on each side.
    floor.add(floorTurn());
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    const double floorP50 = percentile(floor.oneThread, 0.5);
    const double floorP95 = percentile(floor.oneThread, 0.95);
    const double floorAllP50 = percentile(floor.allCores, 0.5);
    const double floorAllP95 = percentile(floor.allCores, 0.95);
    const int cores = QThread::idealThreadCount();
    std::printf("floor over %zu samples in %d turns: element read %.1f ms, shared-memory grab %.1f ms,"
                " level-1 encode %.1f ms on one thread / %.1f ms on %d cores (medians); whole click median"
                " %.1f ms / p95 %.1f ms on one thread, median %.1f ms / p95 %.1f ms on all cores\n",
                floor.oneThread.size(), roundsRun + 1, percentile(floor.element, 0.5),
                percentile(floor.grab, 0.5), percentile(floor.encodeOneThread, 0.5),
                percentile(floor.encodeAllCores, 0.5), cores, floorP50, floorP95, floorAllP50, floorAllP95);

    const QString where = QStringLiteral("%1x%2, %3 cores")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(cores);
    // Every click of every round against every sample of the floor.
    const double p50 = percentile(allLatencies, 0.5);
    const double p95 = percentile(allLatencies, 0.95);
    const auto ratio = [](double value, double of) { return bench::times(of > 0 ? value / of : 0); };
    std::printf("over %d rounds: click to step median %.1f ms, p95 %.1f ms; ratio of medians %s, of p95s %s"
                " (one-thread floor); %s, %s (all-cores floor)\n",
                roundsRun, p50, p95, qPrintable(ratio(p50, floorP50)), qPrintable(ratio(p95, floorP95)),
                qPrintable(ratio(p50, floorAllP50)), qPrintable(ratio(p95, floorAllP95)));
    const QString floors = QStringLiteral("floor one thread p50 %1, p95 %2")
                               .arg(bench::ms(floorP50), bench::ms(floorP95));
    bench::tableRow(QStringLiteral("click to step p50 (%1)").arg(where),
                    bench::ms(p50) + " = " + ratio(p50, floorP50) + " floor p50", floors,
                    QStringLiteral("<= 25 ms on 8 cores"));
    bench::tableRow(QStringLiteral("click to step p95 (%1)").arg(where),
                    bench::ms(p95) + " = " + ratio(p95, floorP95) + " floor p95", floors,
                    QStringLiteral("<= 40 ms on 8 cores; <= 2x the floor on 2"));
    bench::tableRow(QStringLiteral("steps all delivered in click order (%1)").arg(where),
                    QStringLiteral("%1 of %2 rounds").arg(roundsInOrder).arg(roundsRun), QString(),
                    QStringLiteral("every round"));
    if (!memories.empty())
        bench::tableRow(QStringLiteral("recorder memory above idle (%1)").arg(where),
                        QStringLiteral("%1 pictures").arg(*std::max_element(memories.begin(), memories.end()), 0,
                                                          'f', 2),
                        QStringLiteral("highest round"), QStringLiteral("<= 2 pictures"));
    if (roundsInOrder != roundsRun)
        state.SkipWithError("steps were lost or out of order");
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    GlibcFreedMemory::keepLargeBlocksApart();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ClickToStep", ClickToStep)
        ->Iterations(rounds())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
