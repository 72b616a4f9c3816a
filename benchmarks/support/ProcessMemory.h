#pragma once

#include <QtGlobal>

namespace tavelrow::bench {

// A figure of /proc/self/status in KiB ("VmRSS:" resident now, "VmHWM:"
// the resident peak); -1 when it cannot be read.
qint64 statusKiB(const char *key);

// Starts the resident peak afresh from what is resident now; false when the
// kernel does not allow it (the peak then cannot be measured).
bool resetPeak();

} // namespace tavelrow::bench
