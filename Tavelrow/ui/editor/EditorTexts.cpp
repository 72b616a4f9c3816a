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

QString noPictureText(NoPictureReason reason)
{
    switch (reason) {
    case NoPictureReason::notSaved:
        return QStringLiteral("Tavelrow took a picture of this click but couldn't save it (the "
                              "disk may be full, or the recording's folder can't be written).");
    case NoPictureReason::fileMissing:
        return QStringLiteral("The picture file of this click isn't in the recording's folder: "
                              "it was removed, or never written.");
    case NoPictureReason::unreadable:
        return QStringLiteral("Tavelrow couldn't read the picture of this click: its file is "
                              "damaged, too large, or not a plain file.");
    case NoPictureReason::neverTaken:
        break;
    }
    return QStringLiteral("Your desktop didn't give Tavelrow a picture for this click (the "
                          "window closed too quickly, or the screen couldn't be read).");
}

} // namespace tavelrow::EditorTexts
