#include "benchmarks/support/Runner.h"

#include <vector>

namespace tavelrow::bench {

double MedianReporter::median(const QString &prefix) const
{
    for (auto it = m_medians.begin(); it != m_medians.end(); ++it) {
        if (it.key().startsWith(prefix))
            return it.value();
    }
    return 0;
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians[QString::fromStdString(run.benchmark_name())] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void runInterleaved(int argc, char **argv, MedianReporter &reporter)
{
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace tavelrow::bench
