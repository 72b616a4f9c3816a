#include "benchmarks/support/ProcessMemory.h"

#include <QFile>

namespace tavelrow::bench {

namespace {

QString procFile(qint64 pid, const char *name)
{
    const QString process = pid > 0 ? QString::number(pid) : QStringLiteral("self");
    return QStringLiteral("/proc/%1/%2").arg(process, QLatin1String(name));
}

} // namespace

qint64 statusKiB(const char *key, qint64 pid)
{
    QFile status(procFile(pid, "status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetPeak(qint64 pid)
{
    QFile clear(procFile(pid, "clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace tavelrow::bench
