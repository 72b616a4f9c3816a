#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace tavelrow::bench {

// One row of the summary table scripts/bench gathers from every benchmark's
// output: what was measured, the figure, the floor it is compared with (or
// what it is compared with), and the target.
inline void tableRow(const QString &figure, const QString &measured, const QString &floor,
                     const QString &target)
{
    std::printf("TABLE\t%s\t%s\t%s\t%s\n", figure.toUtf8().constData(),
                measured.toUtf8().constData(), floor.toUtf8().constData(),
                target.toUtf8().constData());
    std::fflush(stdout);
}

inline QString ms(double value)
{
    return QString::number(value, 'f', value < 100 ? 1 : 0) + QStringLiteral(" ms");
}

inline QString times(double ratio)
{
    return QString::number(ratio, 'f', 2) + QStringLiteral("x");
}

} // namespace tavelrow::bench
