// Times marking and PNG-encoding a step picture against the floor measured
// in the same run (a plain level-1 PNG encode of the same picture, rows
// filtered against the row above, one thread), next to Qt's own PNG writer
// for reference, and compares the file sizes; measures the memory the
// marking needs beyond its input and output. Run it by hand:
//
//   build/benchmarks/kit/StepPictureBenchmark
//
// It prints the peak memory figures, Google Benchmark's table (median of
// several repetitions), then the medians side by side with their ratios.

#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/StepRenderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>
#include <malloc.h>
#include "benchmarks/support/ProcessMemory.h"
#include "benchmarks/support/Runner.h"
#include "benchmarks/support/Screenshot.h"
#include "benchmarks/support/Table.h"

using namespace tavelrow;

namespace {

using tavelrow::bench::makeScreenshot;

const QList<Redaction> &boxes()
{
    static const QList<Redaction> list = {
        Redaction(QUuid::createUuid(), NormRect{0.05, 0.1, 0.2, 0.05}),
        Redaction(QUuid::createUuid(), NormRect{0.4, 0.45, 0.3, 0.1}),
        Redaction(QUuid::createUuid(), NormRect{0.7, 0.8, 0.25, 0.15}),
    };
    return list;
}

const NormPoint click{0.55, 0.5};

QByteArray renderAndEncode(const QImage &picture)
{
    const auto marked = StepRenderer::render(picture, click, boxes());
    return marked ? Imaging::pngData(*marked).value_or(QByteArray()) : QByteArray();
}

QByteArray plainSave(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

void BM_RenderAndEncode(benchmark::State &state)
{
    const QImage picture = makeScreenshot(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(renderAndEncode(picture));
}

void BM_RenderOnly(benchmark::State &state)
{
    const QImage picture = makeScreenshot(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StepRenderer::render(picture, click, boxes()));
}

void BM_FloorEncode(benchmark::State &state)
{
    const QImage picture = makeScreenshot(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PngEncoder::encode(picture, {1, 1}));
}

void BM_PlainPngSave(benchmark::State &state)
{
    const QImage picture = makeScreenshot(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSave(picture));
}

BENCHMARK(BM_RenderAndEncode)->Args({2400, 1500})->Args({1200, 750})
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderOnly)->Args({2400, 1500})->Args({1200, 750})
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorEncode)->Args({2400, 1500})->Args({1200, 750})
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainPngSave)->Args({2400, 1500})->Args({1200, 750})
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Peak resident memory of one call beyond what was resident before it
// (input included there); the output is counted in the peak, so it is
// reported beside it.
template<typename F>
void printPeak(const char *what, const QImage &picture, F call)
{
    if (!bench::resetPeak()) {
        std::printf("%s: peak memory not measurable here\n", what);
        return;
    }
    const qint64 before = bench::statusKiB("VmRSS:");
    const QByteArray out = call(picture);
    const qint64 peak = bench::statusKiB("VmHWM:");
    const double pictureMiB = double(picture.sizeInBytes()) / (1 << 20);
    std::printf("%-22s picture %.1f MiB, PNG %.2f MiB, peak beyond input %.1f MiB"
                " (%.2f picture sizes beyond input and output)\n",
                what, pictureMiB, double(out.size()) / (1 << 20), double(peak - before) / 1024,
                (double(peak - before) / 1024 - double(out.size()) / (1 << 20)) / pictureMiB);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Big buffers straight from and back to the system, so the resident peak
    // shows every picture-sized allocation instead of reused heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QGuiApplication app(argc, argv);

    const QImage large = makeScreenshot(2400, 1500);
    plainSave(large); // the codec's one-time set-up is not counted
    printPeak("plain save 2400:", large, plainSave);
    printPeak("render+encode 2400:", large, renderAndEncode);

    bench::MedianReporter reporter;
    bench::runInterleaved(argc, argv, reporter);

    for (const char *size : {"2400/1500", "1200/750"}) {
        const double marked = reporter.median(QStringLiteral("BM_RenderAndEncode/%1/").arg(size));
        const double floor = reporter.median(QStringLiteral("BM_FloorEncode/%1/").arg(size));
        const double qt = reporter.median(QStringLiteral("BM_PlainPngSave/%1/").arg(size));
        const QStringList wh = QString::fromLatin1(size).split('/');
        const QImage picture = makeScreenshot(wh[0].toInt(), wh[1].toInt());
        const double ours = double(renderAndEncode(picture).size());
        const double qtSize = double(plainSave(*StepRenderer::render(picture, click, boxes())).size());
        if (marked > 0 && floor > 0)
            std::printf("%s: render+encode %.1f ms = %.2fx the floor (level-1 encode, one thread: %.1f ms);"
                        " Qt's writer %.1f ms; file %.0f KiB = %.2fx Qt's\n",
                        size, marked, marked / floor, floor, qt, ours / 1024, qtSize > 0 ? ours / qtSize : 0.0);
        const QString what = QString::fromLatin1(size).replace('/', QStringLiteral("x"));
        bench::tableRow(QStringLiteral("mark + encode one %1 picture (%2 cores)").arg(what).arg(QThread::idealThreadCount()),
                        bench::ms(marked), QStringLiteral("level-1 encode, one thread %1").arg(bench::ms(floor)),
                        QString());
        bench::tableRow(QStringLiteral("PNG size of a %1 picture").arg(what),
                        bench::times(qtSize > 0 ? ours / qtSize : 0.0) + QStringLiteral(" Qt's"),
                        QStringLiteral("Qt's writer %1 KiB").arg(qtSize / 1024, 0, 'f', 0),
                        QStringLiteral("<= 1.10x"));
    }
    return 0;
}
