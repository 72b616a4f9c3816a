#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/Step.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUuid>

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

    friend bool operator==(const Recording &, const Recording &) = default;
};

size_t qHash(const Recording &recording, size_t seed = 0);

} // namespace tavelrow
