#pragma once

#include "TavelrowKit/Date.h"
#include "TavelrowKit/DateFormats.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

// How dates are written in titles and exports: the locale's long date
// without the weekday, then its short time ("Dec 15, 2026 at 3:47 AM").
namespace tavelrow::DateText {

using MonthName = DateFormats::MonthName;

QString dateAndTime(Date date, MonthName month, const QLocale &locale, const QTimeZone &zone);

// The time of day with seconds and without a zone ("3:47:12 PM").
QString timeWithSeconds(Date date, const QLocale &locale, const QTimeZone &zone);

} // namespace tavelrow::DateText
