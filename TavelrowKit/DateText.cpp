#include "TavelrowKit/DateText.h"

#include <QDateTime>

#include <cmath>

namespace tavelrow::DateText {

namespace {

// Dates come from files a user can edit. One beyond what 64-bit
// milliseconds hold cannot be converted at all, so like a NaN it is
// written as the Unix epoch.
QDateTime toDateTime(Date date, const QTimeZone &zone)
{
    constexpr double msecsLimit = 9.2e18;
    const double msecsExact = std::floor(date.unixSeconds() * 1000);
    const qint64 msecs = std::abs(msecsExact) < msecsLimit ? static_cast<qint64>(msecsExact) : 0;
    return QDateTime::fromMSecsSinceEpoch(msecs, zone);
}

} // namespace

QString dateAndTime(Date date, MonthName month, const QLocale &locale, const QTimeZone &zone)
{
    const QDateTime when = toDateTime(date, zone);
    const QString day = locale.toString(when.date(), DateFormats::dayWithoutWeekday(locale, month));
    const QString time =
        locale.toString(when.time(), DateFormats::timeOfDay(locale, DateFormats::Seconds::hidden));
    // Qt has no locale word for "at"; only English gets one.
    const QString joiner =
        locale.language() == QLocale::English ? QStringLiteral(" at ") : QStringLiteral(" ");
    return day + joiner + time;
}

QString timeWithSeconds(Date date, const QLocale &locale, const QTimeZone &zone)
{
    return locale.toString(toDateTime(date, zone).time(),
                           DateFormats::timeOfDay(locale, DateFormats::Seconds::shown));
}

} // namespace tavelrow::DateText
