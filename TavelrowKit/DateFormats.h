#pragma once

#include <QLocale>
#include <QString>

// The locale's date and time patterns, trimmed to what the program shows.
// Qt's patterns carry pieces the program leaves out (the weekday, the time
// zone, the seconds of a short time) and, for a few locales, a day-period
// letter that Qt 6 prints as it is; these functions take such pieces out
// together with the separators and brackets around them, and leave quoted
// literals alone.
namespace tavelrow::DateFormats {

enum class MonthName { abbreviated, full };

// The long date without the weekday: "dddd, MMMM d, yyyy" becomes
// "MMMM d, yyyy" or "MMM d, yyyy".
QString dayWithoutWeekday(const QLocale &locale, MonthName month);

// The time of day without a time zone: with seconds from the long time
// pattern ("h:mm:ss AP"), without from the short one ("h:mm AP").
enum class Seconds { shown, hidden };
QString timeOfDay(const QLocale &locale, Seconds seconds);

} // namespace tavelrow::DateFormats
