#include "TavelrowKit/DateText.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace tavelrow::DateText {

namespace {

// The locale's long date pattern without the weekday, the month optionally
// abbreviated: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy" or "MMM d, yyyy".
QString dateFormat(const QLocale &locale, MonthName month)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // A weekday with the separators that follow it (or, at the end, precede it).
    static const QRegularExpression leading(QStringLiteral("^d{3,4}[\\s,.]*"));
    static const QRegularExpression trailing(QStringLiteral("[\\s,.]*d{3,4}"));
    if (format.contains(leading))
        format.remove(leading);
    else
        format.remove(trailing);
    if (month == MonthName::abbreviated)
        format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

QString dateAndTime(Date date, MonthName month, const QLocale &locale, const QTimeZone &zone)
{
    // Dates come from files a user can edit. One beyond what 64-bit
    // milliseconds hold cannot be converted at all, so like a NaN it is
    // written as the Unix epoch.
    constexpr double msecsLimit = 9.2e18;
    const double msecsExact = std::floor(date.unixSeconds() * 1000);
    const qint64 msecs = std::abs(msecsExact) < msecsLimit ? static_cast<qint64>(msecsExact) : 0;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(msecs, zone);
    const QString day = locale.toString(when.date(), dateFormat(locale, month));
    const QString time = locale.toString(when.time(), locale.timeFormat(QLocale::ShortFormat));
    // Qt has no locale word for "at"; only English gets one.
    const QString joiner = locale.language() == QLocale::English ? QStringLiteral(" at ")
                                                                  : QStringLiteral(" ");
    return day + joiner + time;
}

} // namespace tavelrow::DateText
