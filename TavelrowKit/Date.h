#pragma once

#include <QHashFunctions>

#include <compare>
#include <functional>

namespace tavelrow {

// A moment in time as seconds (with fraction) since 2001-01-01 00:00:00 UTC,
// the form recording.json stores. Kept as a plain double so a date survives a
// write and a read unchanged, which millisecond-based types would not.
struct Date {
    double secondsSinceReference = 0;

    // 1970-01-01 00:00:00 UTC expressed in this form.
    static constexpr double unixEpochOffset = -978307200.0;

    static Date fromUnixSeconds(double s) { return Date{s + unixEpochOffset}; }
    double unixSeconds() const { return secondsSinceReference - unixEpochOffset; }
    static Date now();

    friend bool operator==(const Date &, const Date &) = default;
    friend auto operator<=>(const Date &, const Date &) = default;
};

inline size_t qHash(const Date &date, size_t seed = 0) noexcept
{
    return ::qHash(date.secondsSinceReference, seed);
}

// Where "now" comes from; tests pass their own.
using Clock = std::function<Date()>;

Clock systemClock();

} // namespace tavelrow
