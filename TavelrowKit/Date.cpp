#include "TavelrowKit/Date.h"

#include <chrono>

namespace tavelrow {

Date Date::now()
{
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    return fromUnixSeconds(duration<double>(since).count());
}

Clock systemClock()
{
    return [] { return Date::now(); };
}

} // namespace tavelrow
