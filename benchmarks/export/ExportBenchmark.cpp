// Exports a generated 100-step recording with 1600 x 1000 pictures to each
// format and compares the wall time with the floor measured in the same
// run: reading each stored picture, painting its marks and a plain PNG
// encode (zlib level 1, rows filtered against the row above), spread over
// the machine's cores (and, for reference, on one thread). The floor takes
// turns with the exports (floor, the three exports, floor, ...), so a busy
// spell of the machine weighs on both alike; it prints the ratios of the
// medians and of the 95th percentiles over the rounds, and the load
// average before and after. Then it measures each format's peak memory
// against the total size of the encoded pictures. Run it by hand:
//
//   build/benchmarks/export/ExportBenchmark
//
// (`taskset -c 0,1` in front gives the two-core figures;
// TAVELROW_BENCH_ROUNDS sets the number of rounds, 9 by default.)

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/HTMLExporter.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/MarkdownExporter.h"
#include "TavelrowKit/PDFExporter.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/SharedWork.h"
#include "TavelrowKit/Recording.h"
#include "platform/glibc/GlibcFreedMemory.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include "benchmarks/support/ProcessMemory.h"
#include "benchmarks/support/Spread.h"
#include "benchmarks/support/Screenshot.h"
#include "benchmarks/support/Table.h"

using tavelrow::bench::loadAverage;
using tavelrow::bench::percentile;

using namespace tavelrow;

namespace {

using tavelrow::bench::makeScreenshot;

constexpr int stepCount = 100;
constexpr int pictureWidth = 1600;
constexpr int pictureHeight = 1000;

// The stored pictures live in files, as in the recording store, and the
// loader decodes one when asked, so no export holds them all at once.
struct Fixture {
    QTemporaryDir store;
    QTemporaryDir out;
    Recording recording;
    PictureLoader loader;

    Fixture()
    {
        recording = Recording(QUuid::createUuid(), QStringLiteral("Generated recording"), Date::now());
        for (int i = 0; i < stepCount; ++i) {
            const QString name = QStringLiteral("step-%1.png").arg(i);
            const QImage picture = makeScreenshot(pictureWidth, pictureHeight, quint32(1000 + i));
            QFile file(store.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(Imaging::pngData(picture).value_or(QByteArray()));
            const QList<Redaction> boxes = {
                Redaction(QUuid::createUuid(), NormRect{0.05, 0.1 + 0.005 * (i % 20), 0.2, 0.05}),
            };
            recording.steps.append(Step(QUuid::createUuid(), StepKind::click,
                                        QStringLiteral("Click the button number %1 in the toolbar").arg(i + 1),
                                        i % 3 == 0 ? QStringLiteral("A short note\nover two lines.") : QString(),
                                        name, NormPoint{0.3 + 0.004 * i, 0.6}, boxes,
                                        QStringLiteral("Files"), std::nullopt, std::nullopt, Date::now(),
                                        std::nullopt));
        }
        const QString folder = store.path();
        // The files as they are stored, as the application hands them over.
        loader = [folder](const Step &step) -> std::optional<StoredPicture> {
            if (!step.image)
                return std::nullopt;
            std::optional<QByteArray> file = Imaging::fileData(QDir(folder).filePath(*step.image));
            if (!file)
                return std::nullopt;
            return StoredPicture::file(std::move(*file));
        };
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The three exports as the application runs them: to files.
const QMap<QString, std::function<void()>> &exports()
{
    static const QMap<QString, std::function<void()>> map = {
        {QStringLiteral("markdown"),
         [] {
             MarkdownExporter::exportTo(fixture().recording, fixture().out.filePath(QStringLiteral("md")),
                                        fixture().loader);
         }},
        {QStringLiteral("html"),
         [] {
             HTMLExporter::write(fixture().recording, fixture().out.filePath(QStringLiteral("steps.html")),
                                 fixture().loader);
         }},
        {QStringLiteral("pdf"),
         [] {
             PDFExporter::write(fixture().recording, fixture().out.filePath(QStringLiteral("steps.pdf")),
                                fixture().loader);
         }},
    };
    return map;
}

// The floor: what any export of the pictures has to do, as plainly as it
// can be done: read the stored picture, paint its marks, encode it at zlib
// level 1 in one strip.
qint64 encodedBytes = 0;

qint64 floorPicture(const Step &step)
{
    const std::optional<QImage> marked = ExportImages::image(step, fixture().loader, MarkStyle{});
    const std::optional<QByteArray> png = PngEncoder::encode(*marked, {1, 1});
    return png ? png->size() : 0;
}

// The floor on one thread: for reference.
void floorOneThread()
{
    for (const Step &step : fixture().recording.steps)
        benchmark::DoNotOptimize(floorPicture(step));
}

// The same work, one picture per task, on every core the pool has.
void floorAllCores()
{
    const QList<Step> &steps = fixture().recording.steps;
    std::vector<qint64> sizes(size_t(steps.size()), 0);
    SharedWork::run(int(steps.size()), [&](int i) { sizes[size_t(i)] = floorPicture(steps[i]); });
    benchmark::DoNotOptimize(sizes.data());
}

double timedMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int rounds()
{
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_BENCH_ROUNDS");
    return wanted > 0 ? wanted : 9;
}

// Peak resident memory of one export beyond what was resident before it, in
// KiB; -1 when the kernel does not let the peak be reset.
qint64 peakKiB(const std::function<void()> &run)
{
    malloc_trim(0);
    if (!bench::resetPeak())
        return -1;
    const qint64 before = bench::statusKiB("VmRSS:");
    run();
    return bench::statusKiB("VmHWM:") - before;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The allocator as the program sets it up.
    GlibcFreedMemory::keepLargeBlocksApart();
    QGuiApplication app(argc, argv);

    std::printf("Generating %d pictures of %d x %d...\n", stepCount, pictureWidth, pictureHeight);
    fixture();
    // One export of each kind first: codecs and fonts are set up once.
    for (const auto &run : exports())
        run();

    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    // Turns: the floor, then each export, round after round, and the floor
    // once more at the end, so every export has a floor turn on each side.
    QMap<QString, std::vector<double>> times;
    const QString floorName = QStringLiteral("floor");
    const QString oneThreadName = QStringLiteral("floor on one thread");
    const int roundCount = rounds();
    for (int round = 0; round <= roundCount; ++round) {
        times[floorName].push_back(timedMs(floorAllCores));
        if (round == roundCount)
            break;
        // Every third round only: it is long and only a reference.
        if (round % 3 == 0)
            times[oneThreadName].push_back(timedMs(floorOneThread));
        for (auto it = exports().begin(); it != exports().end(); ++it)
            times[it.key()].push_back(timedMs(it.value()));
        std::printf("round %d:", round + 1);
        for (auto it = times.begin(); it != times.end(); ++it)
            std::printf(" %s %.0f ms;", it.key().toUtf8().constData(), it.value().back());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("load average after: %s\n", qPrintable(loadAverage()));

    // What the pictures weigh as an export writes them.
    encodedBytes = 0;
    const QDir images(fixture().out.filePath(QStringLiteral("md/images")));
    for (const QFileInfo &file : images.entryInfoList(QDir::Files))
        encodedBytes += file.size();
    const double encodedMiB = double(encodedBytes) / (1 << 20);
    const double floor = percentile(times[floorName], 0.5);
    const double floorP95 = percentile(times[floorName], 0.95);
    const double oneThread = percentile(times[oneThreadName], 0.5);
    std::printf("\n%d cores, %d rounds; floor (read, mark, level-1 encode %d pictures): median %.0f ms, p95 %.0f ms"
                " on all cores, median %.0f ms on one thread; exported pictures %.1f MiB\n",
                QThread::idealThreadCount(), roundCount, stepCount, floor, floorP95, oneThread, encodedMiB);
    // Times are taken with the allocator as the application has it. For the
    // peaks, big buffers come straight from and go back to the system, so
    // the resident peak shows every picture-sized allocation instead of
    // reused heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    for (const QString &format : exports().keys()) {
        const double ms = percentile(times[format], 0.5);
        const double p95 = percentile(times[format], 0.95);
        const qint64 peak = peakKiB(exports().value(format));
        const double peakMiB = double(peak) / 1024;
        const double ratio = floor > 0 ? ms / floor : 0.0;
        const double ratioP95 = floorP95 > 0 ? p95 / floorP95 : 0.0;
        std::printf("%-9s median %6.0f ms = %.2fx the floor's median, p95 %6.0f ms = %.2fx the floor's p95 |"
                    " peak %s (%.2fx the pictures' size)\n",
                    format.toUtf8().constData(), ms, ratio, p95, ratioP95,
                    peak < 0 ? "not measurable" : QByteArray::number(peakMiB, 'f', 1).append(" MiB").constData(),
                    peak < 0 || encodedMiB <= 0 ? 0.0 : peakMiB / encodedMiB);
        const QString cores = QStringLiteral(" (%1 cores)").arg(QThread::idealThreadCount());
        const QString floorText = QStringLiteral("floor p50 %1, p95 %2 all cores").arg(bench::ms(floor), bench::ms(floorP95));
        const QString measured = QStringLiteral("p50 %1 = %2, p95 %3 = %4")
                                     .arg(bench::ms(ms), bench::times(ratio), bench::ms(p95), bench::times(ratioP95));
        bench::tableRow(QStringLiteral("export %1 steps %2").arg(stepCount).arg(format) + cores, measured,
                        floorText,
                        format == QStringLiteral("pdf") ? QStringLiteral("<= 1.3x the floor; <= 3 s on 8 cores")
                                                        : QStringLiteral("<= 1.3x the floor"));
        if (peak >= 0)
            bench::tableRow(QStringLiteral("export peak memory, %1").arg(format) + cores,
                            QStringLiteral("%1 MiB = %2 the pictures")
                                .arg(peakMiB, 0, 'f', 1)
                                .arg(bench::times(encodedMiB > 0 ? peakMiB / encodedMiB : 0.0)),
                            QStringLiteral("pictures %1 MiB encoded").arg(encodedMiB, 0, 'f', 1),
                            QStringLiteral("<= 2x"));
    }
    return 0;
}
