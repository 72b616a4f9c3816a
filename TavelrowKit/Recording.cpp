#include "TavelrowKit/Recording.h"

#include "TavelrowKit/DateText.h"

#include <utility>

namespace tavelrow {

Recording::Recording(QUuid id, QString title, Date created, QList<Step> steps)
    : id(id), title(std::move(title)), created(created), updated(created), steps(std::move(steps))
{
}

QString Recording::defaultTitle(Date date, const QLocale &locale, const QTimeZone &zone)
{
    return QStringLiteral("Steps recorded ")
        + DateText::dateAndTime(date, DateText::MonthName::abbreviated, locale, zone);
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
