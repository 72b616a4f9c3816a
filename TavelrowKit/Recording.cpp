#include "TavelrowKit/Recording.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace tavelrow {

Recording::Recording(QUuid id, QString title, Date created, QList<Step> steps)
    : id(id), title(std::move(title)), created(created), updated(created), steps(std::move(steps))
{
}

namespace {

// The locale's long date pattern without the weekday and with the month
// abbreviated: "dddd, MMMM d, yyyy" becomes "MMM d, yyyy".
QString abbreviatedDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // A weekday with the separators that follow it (or, at the end, precede it).
    static const QRegularExpression weekdayFirst(QStringLiteral("d{3,4}[\\s,.]*"));
    static const QRegularExpression weekdayLast(QStringLiteral("[\\s,.]*d{3,4}"));
    if (format.contains(QRegularExpression(QStringLiteral("^d{3,4}"))))
        format.remove(weekdayFirst);
    else
        format.remove(weekdayLast);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

QString Recording::defaultTitle(Date date, const QLocale &locale, const QTimeZone &zone)
{
    const double seconds = date.unixSeconds();
    const qint64 msecs = std::isfinite(seconds) ? static_cast<qint64>(std::floor(seconds * 1000)) : 0;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(msecs, zone);
    const QString day = locale.toString(when.date(), abbreviatedDateFormat(locale));
    const QString time = locale.toString(when.time(), locale.timeFormat(QLocale::ShortFormat));
    const QString joiner = locale.language() == QLocale::English ? QStringLiteral(" at ")
                                                                  : QStringLiteral(" ");
    return QStringLiteral("Steps recorded ") + day + joiner + time;
}

QString Recording::stepCountText() const
{
    if (steps.size() == 1)
        return QStringLiteral("1 step");
    return QString::number(steps.size()) + QStringLiteral(" steps");
}

QString Recording::displayTitle() const
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Untitled steps") : trimmed;
}

size_t qHash(const Recording &recording, size_t seed)
{
    return qHashMulti(seed, recording.version, recording.id, recording.title, recording.created,
                      recording.updated, recording.steps);
}

} // namespace tavelrow
