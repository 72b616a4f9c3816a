#pragma once

#include <QtGlobal>

namespace tavelrow::bench {

// A figure of /proc/<pid>/status in KiB ("VmRSS:" resident now, "VmHWM:"
// the resident peak) of this process (pid 0) or another; -1 when it cannot
// be read.
qint64 statusKiB(const char *key, qint64 pid = 0);

// Starts the resident peak afresh from what is resident now; false when the
// kernel does not allow it (the peak then cannot be measured).
bool resetPeak(qint64 pid = 0);

} // namespace tavelrow::bench
