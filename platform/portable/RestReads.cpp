#include "platform/PointerRest.h"

namespace tavelrow::RestReads {

bool fits(const RestRead &read, QPoint press, qint64 after, qint64 before)
{
    return (read.position - press).manhattanLength() <= maxDrift && read.restedAt > after
        && (before <= 0 || read.restedAt < before);
}

} // namespace tavelrow::RestReads
