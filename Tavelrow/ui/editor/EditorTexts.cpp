#include "Tavelrow/ui/editor/EditorTexts.h"

#include "TavelrowKit/DateText.h"

#include <QSet>

namespace tavelrow::EditorTexts {

QStringList appNames(const Recording &recording)
{
    constexpr int limit = 3;
    QStringList names;
    for (const Step &step : recording.steps) {
        if (names.size() == limit)
            break;
        if (!step.appName.isEmpty() && !names.contains(step.appName, Qt::CaseSensitive))
            names.append(step.appName);
    }
    return names;
}

QString exportLabel(bool exporting)
{
    return exporting ? QStringLiteral("Exporting\u2026") : QStringLiteral("Export");
}

bool exportEnabled(const Recording &recording, bool exporting)
{
    return !recording.steps.isEmpty() && !exporting;
}

QString createdText(Date created, const QLocale &locale, const QTimeZone &zone)
{
    return DateText::dateAndTime(created, DateText::MonthName::abbreviated, locale, zone);
}

QString stepTimeText(Date date, const QLocale &locale, const QTimeZone &zone)
{
    return DateText::timeWithSeconds(date, locale, zone);
}

QString stepPosition(const Recording &recording, const QUuid &stepID)
{
    const qsizetype index = recording.indexOfStep(stepID).value_or(0);
    return QStringLiteral("Step %1 of %2").arg(index + 1).arg(recording.steps.size());
}

bool canMoveUp(qsizetype offset)
{
    return offset > 0;
}

bool canMoveDown(qsizetype offset, qsizetype count)
{
    return offset + 1 < count;
}

QString boxCountText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 box") : QStringLiteral("%1 boxes").arg(count);
}

QString rowAccessibleName(int number, const Step &step)
{
    QString name =
        QStringLiteral("Step ") + QString::number(number) + QStringLiteral(": ") + step.caption;
    if (!step.note.isEmpty())
        name += QStringLiteral(", has a note");
    return name;
}

QString captionHint(StepKind kind)
{
    return kind == StepKind::typing
        ? QStringLiteral("Written from the field you typed in. Type to change it.")
        : QStringLiteral("Written from what you clicked. Type to change it.");
}

} // namespace tavelrow::EditorTexts
