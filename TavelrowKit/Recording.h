#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/Step.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

namespace tavelrow {

// One recorded procedure: its steps in their shown order.
struct Recording {
    // Format version: 1 for recordings made here; a loaded one keeps its own.
    qint64 version = 1;
    // Also the name of the recording's folder.
    QUuid id;
    // As last set, untrimmed; show displayTitle() instead.
    QString title;
    Date created;
    Date updated;
    QList<Step> steps;

    Recording() = default;
    // A version 1 recording whose updated date is its created date.
    Recording(QUuid id, QString title, Date created, QList<Step> steps = {});

    // "Steps recorded " + the date in the locale's abbreviated date and short
    // time style (in US English: "Steps recorded Dec 15, 2026 at 3:47 AM").
    static QString defaultTitle(Date date, const QLocale &locale = QLocale::system(),
                                const QTimeZone &zone = QTimeZone::systemTimeZone());

    // "1 step", otherwise "<count> steps".
    QString stepCountText() const;

    // The title without surrounding blanks and line breaks, or
    // "Untitled steps" when nothing is left.
    QString displayTitle() const;

    // ---- Editing ----
    // Each operation below sets `updated` to clock() ("stamps") only when it
    // changes something, except resetCaption and removeRedaction, which stamp
    // whenever the step exists. An unknown step id changes nothing.

    // The smallest width and height of a new redaction box, as fractions.
    static constexpr double minimumRedactionSize = 0.008;

    std::optional<qsizetype> indexOfStep(const QUuid &stepId) const;
    std::optional<Step> stepWithID(const QUuid &stepId) const;

    // The drag-and-drop move of a list view: `destination` is a position
    // between rows (0 = before the first, steps.size() = after the last).
    // Indices outside the list are ignored; stamps when any is inside, even
    // when the order comes out the same.
    void moveSteps(const QSet<qsizetype> &indices, qsizetype destination, const Clock &clock = systemClock());

    // Moves one step by `delta` places; false when it cannot move.
    bool moveStep(const QUuid &stepId, qsizetype delta, const Clock &clock = systemClock());

    // Removes the steps and returns the picture file names that no remaining
    // step uses, in the removed steps' order (not de-duplicated).
    QStringList removeSteps(const QSet<QUuid> &stepIds, const Clock &clock = systemClock());

    // A blank text restores the written caption; any other text is stored
    // untrimmed.
    void setCaption(const QUuid &stepId, const QString &text, const Clock &clock = systemClock());
    void resetCaption(const QUuid &stepId, const Clock &clock = systemClock());
    void setNote(const QUuid &stepId, const QString &text, const Clock &clock = systemClock());

    // Appends a box (clamped to the picture, with a new id) to a step that has
    // a picture. No box for a step without a picture, a box whose values are
    // not all finite, or one smaller than minimumRedactionSize once clamped.
    std::optional<Redaction> addRedaction(const QUuid &stepId, const NormRect &rect,
                                          const Clock &clock = systemClock());
    void removeRedaction(const QUuid &stepId, const QUuid &redactionId, const Clock &clock = systemClock());
    void clearRedactions(const QUuid &stepId, const Clock &clock = systemClock());

    // Turns the last step into a double click when it is a plain click taken
    // no more than ClickRules::doubleClickWindow before `secondClick`. The
    // written caption is redone; a caption the user edited is kept.
    bool mergeDoubleClick(Date secondClick, const Clock &clock = systemClock());

    // Sets the title, untrimmed.
    void rename(const QString &text, const Clock &clock = systemClock());

    friend bool operator==(const Recording &, const Recording &) = default;
};

size_t qHash(const Recording &recording, size_t seed = 0);

} // namespace tavelrow
