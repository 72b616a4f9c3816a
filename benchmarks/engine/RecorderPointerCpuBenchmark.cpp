// What recording costs while nobody clicks: the pointer moves over a
// window of the test target program as a person's does, gliding from
// control to control and resting on each for a moment, first with no
// recording and then with one, for the same time each. It prints the
// processor time this process (the recorder, with its reader threads) and
// the target program used in each, as a share of one core, and the load
// average before and after.
//
// It needs the live session of the tests; run it by hand:
//
//   scripts/harness build/benchmarks/engine/RecorderPointerCpuBenchmark
//
// TAVELROW_BENCH_SECONDS sets how long each half lasts (default 60).

#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include "benchmarks/support/LiveRecorder.h"
#include "benchmarks/support/Spread.h"
#include "benchmarks/support/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

using namespace tavelrow;

namespace {

int seconds()
{
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_BENCH_SECONDS");
    return wanted > 0 ? wanted : 60;
}

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process, from /proc.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is the
    // first, utime the 12th and stime the 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Processor time as shares of one core: this process's and the target's.
struct Shares {
    double own = 0;
    double target = 0;
};

// Glides the pointer through the spots, 60 moves a second, resting
// `restMs` on each, until `duration` has passed.
void moveLikeAPerson(tavelrow::testing::SyntheticInput &input, const std::vector<QPoint> &spots,
                     int duration, int restMs)
{
    QElapsedTimer clock;
    clock.start();
    QPoint at = spots.front();
    for (size_t next = 1; clock.elapsed() < qint64(duration) * 1000; ++next) {
        const QPoint to = spots[next % spots.size()];
        constexpr int steps = 40;
        for (int s = 1; s <= steps; ++s) {
            input.moveTo(at + (to - at) * s / steps);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(16);
        }
        at = to;
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < restMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tavelrow::testing::SyntheticInput input;
    if (!input.isValid()) {
        std::fprintf(stderr, "needs the live session: run under scripts/harness\n");
        return 1;
    }
    live::TargetProcess target({"--at", "0,0", "--size", "1200,800"});
    if (!target.waitShown()) {
        std::fprintf(stderr, "the target window did not show\n");
        return 1;
    }
    bench::LiveRecorder live;
    StepRecorder &recorder = live.recorder;
    recorder.configure(
        2400, true, [](Step, std::optional<QByteArray>) {}, [](Date) {});

    std::vector<QPoint> spots;
    for (const char *widget :
         {"button", "nameField", "checkbox", "combo", "list", "spin", "toggle"}) {
        const QRect r = target.widget(QString::fromLatin1(widget));
        if (!r.isEmpty())
            spots.push_back(r.center());
    }
    if (spots.size() < 2) {
        std::fprintf(stderr, "the target's widgets were not found\n");
        return 1;
    }
    const int duration = seconds();
    constexpr int restMs = 400;
    std::printf("pointer over %zu controls of a 1200 x 800 window, resting %d ms on each, %d s a"
                " half, %d cores\n",
                spots.size(), restMs, duration, QThread::idealThreadCount());
    std::printf("load average before: %s\n", qPrintable(bench::loadAverage()));

    const auto half = [&](bool recording) {
        if (recording && !recorder.start()) {
            std::fprintf(stderr, "the recorder could not start\n");
            std::exit(1);
        }
        QElapsedTimer wall;
        wall.start();
        const double ownBefore = ownCpuSeconds();
        const double targetBefore = processCpuSeconds(target.pid());
        moveLikeAPerson(input, spots, duration, restMs);
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        const double own = (ownCpuSeconds() - ownBefore) / elapsed * 100;
        const double other = (processCpuSeconds(target.pid()) - targetBefore) / elapsed * 100;
        recorder.stop();
        std::printf("%s: this process %.1f%% of one core, the target %.1f%%\n",
                    recording ? "recording" : "not recording", own, other);
        std::fflush(stdout);
        return Shares{own, other};
    };
    const Shares idle = half(false);
    const Shares busy = half(true);
    std::printf("recording adds %.1f%% of one core to this process\n", busy.own - idle.own);
    bench::tableRow(
        QStringLiteral("processor while recording, pointer moving (%1 s)").arg(duration),
        QStringLiteral("%1% of one core, target %2%")
            .arg(busy.own, 0, 'f', 1)
            .arg(busy.target, 0, 'f', 1),
        QStringLiteral("not recording %1%, target %2%")
            .arg(idle.own, 0, 'f', 1)
            .arg(idle.target, 0, 'f', 1),
        QStringLiteral("reported"));
    std::printf("load average after: %s\n", qPrintable(bench::loadAverage()));
    return 0;
}
