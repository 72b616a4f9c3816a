#pragma once

#include "TavelrowKit/Recording.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

class QColor;
class QPainter;
class QRect;
class QSize;

namespace tavelrow {

// One recording in the sidebar: the title (with a red dot while it is being
// recorded) over its step count and creation date. A value drawn by the
// sidebar's delegate; it holds a copy of the recording taken when the list
// was built.
struct RecordingRow {
    Recording recording;
    bool live = false;

    // The title as shown: blanks trimmed, "Untitled steps" when empty.
    QString title() const;
    // Step count, a middle dot, then the creation date in the locale's
    // abbreviated date and short time ("3 steps · Dec 15, 2026 at 3:47 AM").
    QString detail(const QLocale &locale = QLocale(),
                   const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // What a screen reader says for the whole row.
    QString accessibleText(const QLocale &locale = QLocale(),
                           const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // The row's size at a given width, and its painting into `rect`; text in
    // `textColor`, the second line in `secondaryColor`.
    static QSize sizeHint(const QString &title, bool live, int width);
    static void paint(QPainter &painter, const QRect &rect, const QString &title,
                      const QString &detail, bool live, const QColor &textColor,
                      const QColor &secondaryColor);

    friend bool operator==(const RecordingRow &, const RecordingRow &) = default;
};

} // namespace tavelrow
