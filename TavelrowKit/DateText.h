#pragma once

#include "TavelrowKit/Date.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

// How dates are written in titles and exports: the locale's long date
// without the weekday, then its short time ("Dec 15, 2026 at 3:47 AM").
namespace tavelrow::DateText {

enum class MonthName { abbreviated, full };

QString dateAndTime(Date date, MonthName month, const QLocale &locale, const QTimeZone &zone);

} // namespace tavelrow::DateText
