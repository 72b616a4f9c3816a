// Memory and scrolling of the recording editor over a long recording: 200
// steps with 1600 x 1000 pictures, shown in an editor of 1180 x 780 on the
// offscreen platform. It scrolls the step list from top to bottom row by row
// (every thumbnail made once), then again (thumbnails kept), selects steps
// along the way, and prints the resident memory after each phase and the
// time a whole scroll takes once the thumbnails are made.
//
//   QT_QPA_PLATFORM=offscreen build/benchmarks/ui/EditorMemoryBenchmark
//
// What to look for: the second scroll reads no picture, and memory stays
// bounded by the application model's picture cache plus the thumbnails,
// however many steps the recording has.

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/editor/StepListModel.h"
#include "benchmarks/support/ProcessMemory.h"
#include "benchmarks/support/Screenshot.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tavelrow;

namespace {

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
    QApplication app(argc, argv);
    report("start");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
