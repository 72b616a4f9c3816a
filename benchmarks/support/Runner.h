#pragma once

#include <QMap>
#include <QString>

#include <benchmark/benchmark.h>

namespace tavelrow::bench {

// Google Benchmark's console table, keeping each benchmark's median so the
// ratios to the floor can be printed after it.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // The median of the benchmark whose full name starts with `prefix`
    // (e.g. "BM_Encode/2400/1500/"); 0 when there is none.
    double median(const QString &prefix) const;

    void ReportRuns(const std::vector<Run> &runs) override;

private:
    QMap<QString, double> m_medians;
};

// Runs the registered benchmarks with the command line's options, their
// repetitions taking turns so that a busy spell slows the compared
// benchmarks alike instead of whichever ran during it.
void runInterleaved(int argc, char **argv, MedianReporter &reporter);

} // namespace tavelrow::bench
