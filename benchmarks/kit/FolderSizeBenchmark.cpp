// Times what the Setup page asks of the store each time it draws: the size
// of every recording folder. The store holds 100 recordings of 50 pictures
// each. Run it by hand:
//
//   build/benchmarks/kit/FolderSizeBenchmark
//
// It prints Google Benchmark's table: one row for all 100 folders, one for a
// single folder.

#include "TavelrowKit/RecordingStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace tavelrow;

namespace {

constexpr int recordings = 100;
constexpr int picturesEach = 50;

struct FilledStore {
    QTemporaryDir dir;
    RecordingStore store{dir.filePath(QStringLiteral("Recordings"))};
    QList<QUuid> ids;
    qint64 expectedBytes = 0;

    FilledStore()
    {
        // The contents do not matter to the size walk, only the entries.
        const QByteArray picture(20 * 1024, 'p');
        for (int r = 0; r < recordings; ++r) {
            Recording recording(QUuid::createUuid(), QStringLiteral("Benchmark"), Date{0});
            for (int p = 0; p < picturesEach; ++p) {
                Step step(QUuid::createUuid(), StepKind::click, QStringLiteral("Click"), QString(),
                          std::nullopt, NormPoint{0.5, 0.5}, {}, QStringLiteral("App"),
                          std::nullopt, std::nullopt, Date{0}, std::nullopt);
                step.image = store.saveImage(picture, recording.id, step.id);
                expectedBytes += picture.size();
                recording.steps.append(step);
            }
            store.save(recording);
            ids.append(recording.id);
        }
    }
};

FilledStore &filled()
{
    static FilledStore store;
    return store;
}

void BM_AllFolders(benchmark::State &state)
{
    FilledStore &f = filled();
    qint64 total = 0;
    for (auto _ : state) {
        total = 0;
        for (const QUuid &id : std::as_const(f.ids))
            total += f.store.folderSize(id);
        benchmark::DoNotOptimize(total);
    }
    if (total < f.expectedBytes)
        state.SkipWithError("folder sizes are short of the pictures written");
}
BENCHMARK(BM_AllFolders)->Unit(benchmark::kMillisecond);

void BM_OneFolder(benchmark::State &state)
{
    FilledStore &f = filled();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store.folderSize(f.ids.first()));
}
BENCHMARK(BM_OneFolder)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Filling a store with %d recordings of %d pictures...\n", recordings, picturesEach);
    filled();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
