// The editing operations of Recording. Whether an operation stamps `updated`
// decides whether the application keeps and saves the edited copy, so each
// one stamps exactly when its rule says.
#include "TavelrowKit/Recording.h"

#include "TavelrowKit/Captions.h"
#include "TavelrowKit/ClickRules.h"

#include <algorithm>
#include <cmath>

namespace tavelrow {

std::optional<qsizetype> Recording::indexOfStep(const QUuid &stepId) const
{
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps.at(i).id == stepId)
            return i;
    }
    return std::nullopt;
}

std::optional<Step> Recording::stepWithID(const QUuid &stepId) const
{
    if (const auto i = indexOfStep(stepId))
        return steps.at(*i);
    return std::nullopt;
}

void Recording::moveSteps(const QSet<qsizetype> &indices, qsizetype destination, const Clock &clock)
{
    QList<qsizetype> kept;
    for (qsizetype i : indices) {
        if (i >= 0 && i < steps.size())
            kept.append(i);
    }
    if (kept.isEmpty())
        return;
    std::sort(kept.begin(), kept.end());

    QList<Step> moving;
    qsizetype before = 0;
    for (qsizetype i : kept) {
        moving.append(steps.at(i));
        if (i < destination)
            ++before;
    }
    for (auto it = kept.crbegin(); it != kept.crend(); ++it)
        steps.removeAt(*it);
    const qsizetype at = std::clamp<qsizetype>(destination - before, 0, steps.size());
    for (qsizetype k = 0; k < moving.size(); ++k)
        steps.insert(at + k, moving.at(k));
    updated = clock();
}

bool Recording::moveStep(const QUuid &stepId, qsizetype delta, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i || delta == 0)
        return false;
    const qsizetype target = *i + delta;
    if (target < 0 || target >= steps.size())
        return false;
    steps.move(*i, target);
    updated = clock();
    return true;
}

QStringList Recording::removeSteps(const QSet<QUuid> &stepIds, const Clock &clock)
{
    QList<Step> removed;
    QList<Step> remaining;
    for (const Step &step : std::as_const(steps))
        (stepIds.contains(step.id) ? removed : remaining).append(step);
    if (removed.isEmpty())
        return {};
    steps = remaining;
    updated = clock();

    QSet<QString> stillUsed;
    for (const Step &step : std::as_const(steps)) {
        if (step.image)
            stillUsed.insert(*step.image);
    }
    QStringList unused;
    for (const Step &step : std::as_const(removed)) {
        if (step.image && !stillUsed.contains(*step.image))
            unused.append(*step.image);
    }
    return unused;
}

void Recording::setCaption(const QUuid &stepId, const QString &text, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i)
        return;
    Step &step = steps[*i];
    const QString caption = text.trimmed().isEmpty() ? step.autoCaption : text;
    if (caption == step.caption)
        return;
    step.caption = caption;
    updated = clock();
}

void Recording::resetCaption(const QUuid &stepId, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i)
        return;
    Step &step = steps[*i];
    step.caption = step.autoCaption;
    updated = clock();
}

void Recording::setNote(const QUuid &stepId, const QString &text, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i || steps.at(*i).note == text)
        return;
    steps[*i].note = text;
    updated = clock();
}

std::optional<Redaction> Recording::addRedaction(const QUuid &stepId, const NormRect &rect, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i || !steps.at(*i).image)
        return std::nullopt;
    // A NaN would pass the size test below and leave a recording that can
    // never be written again.
    if (!rect.isFinite())
        return std::nullopt;
    const NormRect box = rect.clamped();
    if (!box.isFinite() || box.width < minimumRedactionSize || box.height < minimumRedactionSize)
        return std::nullopt;
    const Redaction redaction(QUuid::createUuid(), box);
    steps[*i].redactions.append(redaction);
    updated = clock();
    return redaction;
}

void Recording::removeRedaction(const QUuid &stepId, const QUuid &redactionId, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i)
        return;
    steps[*i].redactions.removeIf([&](const Redaction &r) { return r.id == redactionId; });
    updated = clock();
}

void Recording::clearRedactions(const QUuid &stepId, const Clock &clock)
{
    const auto i = indexOfStep(stepId);
    if (!i || steps.at(*i).redactions.isEmpty())
        return;
    steps[*i].redactions.clear();
    updated = clock();
}

bool Recording::mergeDoubleClick(Date secondClick, const Clock &clock)
{
    if (steps.isEmpty() || steps.last().kind != StepKind::click)
        return false;
    Step &step = steps.last();
    const double gap = secondClick.secondsSinceReference - step.date.secondsSinceReference;
    if (!(gap <= ClickRules::doubleClickWindow)) // a NaN gap fails too
        return false;
    const bool edited = step.isCaptionEdited();
    step.kind = StepKind::doubleClick;
    step.autoCaption = Captions::caption(StepKind::doubleClick, step.element, step.appName);
    if (!edited)
        step.caption = step.autoCaption;
    updated = clock();
    return true;
}

void Recording::rename(const QString &text, const Clock &clock)
{
    if (title == text)
        return;
    title = text;
    updated = clock();
}

} // namespace tavelrow
