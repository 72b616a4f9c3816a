#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <vector>

namespace tavelrow::bench {

// The value below which the share `p` of the values lie; 0 when there are none.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = size_t(std::clamp(p * double(values.size() - 1) + 0.5, 0.0,
                                           double(values.size() - 1)));
    return values[index];
}

// The machine's 1, 5 and 15 minute load averages, for reading figures taken
// on a busy machine; empty where the kernel does not tell.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).section(' ', 0, 2);
}

} // namespace tavelrow::bench
