// Memory of the main window's editor, on the offscreen platform:
//
// 1. The main window shows a recording of 100 steps with 2400 x 1500
//    pictures (the default picture size), every step in turn: the resident
//    peak. Then the window closes: the resident memory 5 s later, against
//    the program's figure before the window opened.
// 2. The window shows a recording of five 16000 x 16000 pictures (flat PNG
//    files under a megabyte each), every step in turn: the resident peak and
//    the slowest time from selecting a step to the window having drawn it.
// 3. Scrolling the step list of 200 steps with 1600 x 1000 pictures from top
//    to bottom row by row (every thumbnail made once), then again
//    (thumbnails kept), selecting steps along the way: resident memory
//    after each phase and the time a whole scroll takes.
//
//   QT_QPA_PLATFORM=offscreen build/benchmarks/ui/EditorMemoryBenchmark
//
// The figures of 1 and 2 are printed as table rows for scripts/bench.

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/PictureQueue.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/editor/StepListModel.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "TavelrowKit/PngEncoder.h"
#include "benchmarks/support/ProcessMemory.h"
#include "benchmarks/support/Screenshot.h"
#include "benchmarks/support/Table.h"
#include "platform/glibc/GlibcFreedMemory.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tavelrow;

namespace {

double residentMiB()
{
    return double(bench::statusKiB("VmRSS:")) / 1024;
}

double peakMiB()
{
    return double(bench::statusKiB("VmHWM:")) / 1024;
}

QString mib(double value)
{
    return QString::number(value, 'f', 0) + QStringLiteral(" MB");
}

QByteArray pngOf(const QImage &image)
{
    return PngEncoder::encode(image).value_or(QByteArray());
}

// A flat 16000 x 16000 picture with a few bands, written a band at a time.
QByteArray hugeFlatPng()
{
    constexpr int side = 16000;
    QImage band(side, 64, QImage::Format_RGB32);
    PngEncoder::RowWriter writer(side, side, false);
    for (int top = 0; top < side; top += band.height()) {
        band.fill((top / 1024) % 2 ? QColor(236, 236, 236) : QColor(200, 210, 230));
        writer.addRows(band, std::min(band.height(), side - top));
    }
    return writer.finish().value_or(QByteArray());
}

// The main window over a recording whose steps each have one of `files` as
// their picture, in turn.
struct Window {
    QTemporaryDir home;
    GlibcFreedMemory memory;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<AppActions> actions;
    std::unique_ptr<MainWindow> window;
    QList<Step> steps;

    Window(const QList<QByteArray> &files, int stepCount)
    {
        model =
            std::make_unique<AppModel>(home.path() + "/Recordings", home.path() + "/config.json");
        model->setPorts({nullptr, nullptr, nullptr, nullptr, &memory});
        const QUuid id = QUuid::createUuid();
        for (int i = 0; i < stepCount; ++i) {
            Step step;
            step.id = QUuid::createUuid();
            step.caption = step.autoCaption = QStringLiteral("Click \u201cButton %1\u201d").arg(i);
            step.appName = QStringLiteral("Files");
            step.image = model->store().saveImage(files[i % files.size()], id, step.id);
            step.click = NormPoint{0.4, 0.3};
            step.date = Date{double(1000 + i)};
            steps.append(step);
        }
        model->setRecordings({Recording(id, QStringLiteral("Recording"), Date{1000}, steps)});
        model->setPane(Pane::recording(id));
        actions = std::make_unique<AppActions>(*model);
        window = std::make_unique<MainWindow>(*model, *actions);
        window->resize(MainWindow::firstWindowSize);
        window->show();
        QCoreApplication::processEvents();
    }

    // Shows each step in turn; the slowest time from selecting a step to the
    // window having drawn it, in milliseconds.
    double showEveryStep()
    {
        double slowest = 0;
        for (const Step &step : steps) {
            QElapsedTimer timer;
            timer.start();
            model->setSelectedStep(step.id);
            QCoreApplication::processEvents();
            // A large picture is read apart and shown once it is read.
            PictureQueue::pool().waitForDone();
            QCoreApplication::processEvents();
            window->repaint();
            slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
        }
        return slowest;
    }

    // Closes the window as the user does, and lets the program idle `ms`.
    void closeAndWait(int ms)
    {
        window->close();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

void windowFigures()
{
    const double idle = residentMiB();
    QList<QByteArray> files;
    for (int i = 0; i < 10; ++i)
        files.append(pngOf(bench::makeScreenshot(2400, 1500, quint32(i + 1))));
    const QByteArray huge = hugeFlatPng();
    std::printf("picture files made: resident %.1f MiB (idle before: %.1f MiB)\n", residentMiB(),
                idle);
    const double filesHeld = residentMiB() - idle;
    const bool peaks = bench::resetPeak();
    {
        Window shown(files, 100);
        shown.showEveryStep();
        const double peak = peakMiB() - filesHeld;
        std::printf("100 steps shown: resident %.1f MiB, peak %.1f MiB\n", residentMiB(),
                    peakMiB());
        shown.closeAndWait(5000);
        const double closed = residentMiB() - filesHeld;
        std::printf("5 s after the window closed: resident %.1f MiB\n", residentMiB());
        bench::tableRow(QStringLiteral("editor: every step of 100 shown (2400x1500), peak"),
                        peaks ? mib(peak) : QStringLiteral("n/a"), QStringLiteral("-"),
                        QStringLiteral("<= 200 MB"));
        bench::tableRow(QStringLiteral("editor: 5 s after the window closed"), mib(closed),
                        QStringLiteral("idle ") + mib(idle), QStringLiteral("<= idle + 30 MB"));
    }
    bench::resetPeak();
    {
        Window shown(QList<QByteArray>(5, huge), 5);
        const double slowest = shown.showEveryStep();
        const double peak = peakMiB() - filesHeld;
        std::printf("five 16000x16000 shown: resident %.1f MiB, peak %.1f MiB, slowest %.0f ms\n",
                    residentMiB(), peakMiB(), slowest);
        bench::tableRow(QStringLiteral("editor: five 16000x16000 pictures, peak"),
                        peaks ? mib(peak) : QStringLiteral("n/a"), QStringLiteral("-"),
                        QStringLiteral("<= 400 MB"));
        bench::tableRow(QStringLiteral("editor: five 16000x16000 pictures, slowest step shown"),
                        bench::ms(slowest), QStringLiteral("-"), QStringLiteral("<= 3000 ms"));
        shown.closeAndWait(0);
    }
}

constexpr int stepCount = 200;
constexpr int distinctPictures = 10;

void report(const char *phase)
{
    const double rss = double(bench::statusKiB("VmRSS:")) / 1024;
    const double peak = double(bench::statusKiB("VmHWM:")) / 1024;
    std::printf("%-44s RSS %7.1f MiB   peak %7.1f MiB\n", phase, rss, peak);
}

// Scrolls the list so that each row in turn is in view, painting as it goes.
void scrollThrough(StepList &list)
{
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        list.scrollTo(list.model()->index(row, 0), QAbstractItemView::PositionAtBottom);
        list.viewport()->repaint();
        QCoreApplication::processEvents();
        // Thumbnails of large pictures are made apart: each row's is there
        // before the next row, as when they were made in place.
        PictureQueue::pool().waitForDone();
        QCoreApplication::processEvents();
    }
    list.scrollToTop();
}

struct Editor {
    QTemporaryDir home;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<EditorView> view;
    QUuid id;

    Editor()
    {
        model =
            std::make_unique<AppModel>(home.path() + "/Recordings", home.path() + "/config.json");
        id = QUuid::createUuid();
        QList<QByteArray> pngs;
        for (int i = 0; i < distinctPictures; ++i) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            bench::makeScreenshot(1600, 1000, quint32(i + 1)).save(&buffer, "PNG");
            pngs.append(bytes);
        }
        QList<Step> steps;
        for (int i = 0; i < stepCount; ++i) {
            Step step;
            step.id = QUuid::createUuid();
            step.caption = step.autoCaption =
                QStringLiteral("Click \u201cButton %1\u201d in the toolbar of the window").arg(i);
            step.appName = QStringLiteral("Files");
            step.image = model->store().saveImage(pngs[i % distinctPictures], id, step.id);
            step.click = NormPoint{0.4, 0.3};
            step.date = Date{double(1000 + i)};
            steps.append(step);
        }
        model->setRecordings({Recording(id, QStringLiteral("Long recording"), Date{1000}, steps)});
        model->setPane(Pane::recording(id));
        model->setSelectedStep(steps.first().id);
        view = std::make_unique<EditorView>(*model, id);
        view->resize(1180, 780);
        view->show();
        QCoreApplication::processEvents();
    }
};

void BM_ScrollWithThumbnailsMade(benchmark::State &state)
{
    Editor editor;
    report("editor open, first rows shown");
    StepList &list = *editor.view->stepList();
    scrollThrough(list);
    report("after the first scroll (thumbnails made)");
    const int loads = editor.view->stepListModel()->thumbnails().loads();
    for (auto _ : state)
        scrollThrough(list);
    report("after scrolling again");
    for (int i = 0; i < stepCount; i += 10) {
        editor.model->setSelectedStep(editor.model->recordings().first().steps[i].id);
        QCoreApplication::processEvents();
    }
    report("after selecting 20 steps");
    state.counters["pictures read again"] =
        editor.view->stepListModel()->thumbnails().loads() - loads;
    state.counters["thumbnail KiB"] =
        double(editor.view->stepListModel()->thumbnails().bytes()) / 1024;
    state.counters["model cache entries"] = editor.model->cachedImageCount();
}
BENCHMARK(BM_ScrollWithThumbnailsMade)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The allocator as the program sets it up.
    GlibcFreedMemory::keepLargeBlocksApart();
    QApplication app(argc, argv);
    report("start");
    windowFigures();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
