#include "TavelrowKit/DateFormats.h"

#include <QList>

#include <algorithm>

namespace tavelrow::DateFormats {

namespace {

// A pattern with, for each character, whether Qt reads it as a field letter
// or separator (false) or as part of a quoted literal, quotes included (true).
struct Pattern {
    QString text;
    QList<bool> quoted;

    explicit Pattern(const QString &format)
        : text(format)
    {
        quoted.reserve(format.size());
        bool inside = false;
        for (QChar c : format) {
            if (c == u'\'') {
                quoted.append(true);
                inside = !inside;
            } else {
                quoted.append(inside);
            }
        }
    }

    bool isField(qsizetype i, char16_t letter) const
    {
        return i >= 0 && i < text.size() && !quoted[i] && text[i] == letter;
    }

    // The end of the run of `letter` that starts at `from`.
    qsizetype runEnd(qsizetype from, char16_t letter) const
    {
        qsizetype end = from;
        while (isField(end, letter))
            ++end;
        return end;
    }

    void replace(qsizetype from, qsizetype length, const QString &with)
    {
        text.replace(from, length, with);
        quoted.remove(from, length);
        quoted.insert(from, with.size(), false);
    }
};

bool isSpace(QChar c)
{
    return c.isSpace();
}

// The commas of the scripts Qt's patterns use, between a weekday and the
// date: Latin, Arabic, Ethiopic, reversed, full-width and ideographic.
bool isComma(QChar c)
{
    return c == u',' || c == u'\u060C' || c == u'\u1363' || c == u'\u2E41' || c == u'\uFF0C'
        || c == u'\u3001';
}

bool isWeekdaySeparator(QChar c)
{
    return isSpace(c) || isComma(c);
}

bool isOpening(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{' || c == u'\uFF08' || c == u'\uFF3B';
}

bool isClosing(QChar c)
{
    return c == u')' || c == u']' || c == u'}' || c == u'\uFF09' || c == u'\uFF3D';
}

// Takes out the field at [from, end) with the unquoted separators around it
// that `before` and `after` accept. Where spaces went on both sides of a
// field in the middle, one space stays between the neighbours.
template <typename Before, typename After>
void removeField(Pattern &pattern, qsizetype from, qsizetype end, Before before, After after)
{
    qsizetype start = from;
    while (start > 0 && !pattern.quoted[start - 1] && before(pattern.text[start - 1]))
        --start;
    qsizetype stop = end;
    while (stop < pattern.text.size() && !pattern.quoted[stop] && after(pattern.text[stop]))
        ++stop;
    const auto hasSpace = [&](qsizetype a, qsizetype b) {
        return std::any_of(pattern.text.begin() + a, pattern.text.begin() + b, isSpace);
    };
    const bool spaceBefore = hasSpace(start, from);
    const bool spaceAfter = hasSpace(end, stop);
    const bool middle = start > 0 && stop < pattern.text.size();
    pattern.replace(start, stop - start,
                    middle && spaceBefore && spaceAfter ? QStringLiteral(" ") : QString());
}

// Removes every run of `letter` (of at least `minimum` letters) outside quotes.
template <typename Before, typename After>
void removeFields(Pattern &pattern, char16_t letter, qsizetype minimum, Before before, After after)
{
    qsizetype i = 0;
    while (i < pattern.text.size()) {
        if (!pattern.isField(i, letter)) {
            ++i;
            continue;
        }
        const qsizetype end = pattern.runEnd(i, letter);
        if (end - i < minimum) {
            i = end;
            continue;
        }
        removeField(pattern, i, end, before, after);
        i = 0; // positions moved; start over
    }
}

bool isFieldLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool hasFieldIn(const Pattern &pattern, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!pattern.quoted[i] && isFieldLetter(pattern.text[i]))
            return true;
    }
    return false;
}

// Takes out the weekday ("ddd" or "dddd") with its separators. A weekday
// at an end of the date takes along the words that belong to it there:
// whatever follows it ("dddd 'гараг'") and a quoted word just before it
// ("yyyy, 'de' dddd").
void removeWeekday(Pattern &pattern)
{
    qsizetype from = 0;
    for (; from < pattern.text.size(); ++from) {
        if (pattern.isField(from, u'd') && pattern.runEnd(from, u'd') - from >= 3)
            break;
        if (pattern.isField(from, u'd'))
            from = pattern.runEnd(from, u'd') - 1;
    }
    if (from == pattern.text.size())
        return;
    const qsizetype end = pattern.runEnd(from, u'd');
    const qsizetype size = pattern.text.size();
    if (hasFieldIn(pattern, end, size) && hasFieldIn(pattern, 0, from)) {
        removeField(pattern, from, end, isWeekdaySeparator, isWeekdaySeparator);
        return;
    }
    qsizetype start = from;
    qsizetype stop = end;
    if (!hasFieldIn(pattern, end, size)) {
        stop = size;
        qsizetype before = start;
        while (before > 0 && !pattern.quoted[before - 1] && isSpace(pattern.text[before - 1]))
            --before;
        // A quoted literal ends with a quote; every character back to its
        // opening quote counts as quoted.
        if (before > 0 && pattern.quoted[before - 1]) {
            start = before - 1;
            while (start > 0 && pattern.quoted[start - 1])
                --start;
        }
    } else {
        start = 0;
    }
    pattern.replace(start, stop - start, QString());
}

// Qt 6 has no flexible day period ("B", "in the afternoon") and would print
// the letter itself; the plain AM/PM text of the locale takes its place.
void replaceDayPeriods(Pattern &pattern)
{
    for (qsizetype i = 0; i < pattern.text.size(); ++i) {
        if (pattern.isField(i, u'B')) {
            const qsizetype end = pattern.runEnd(i, u'B');
            pattern.replace(i, end - i, QStringLiteral("AP"));
            i += 1;
        }
    }
}

// Spaces and commas left at either end by a removed field.
void trimEnds(Pattern &pattern)
{
    while (!pattern.text.isEmpty() && !pattern.quoted.first()
           && isWeekdaySeparator(pattern.text.front()))
        pattern.replace(0, 1, QString());
    while (!pattern.text.isEmpty() && !pattern.quoted.last()
           && isWeekdaySeparator(pattern.text.back()))
        pattern.replace(pattern.text.size() - 1, 1, QString());
}

} // namespace

QString dayWithoutWeekday(const QLocale &locale, MonthName month)
{
    Pattern pattern(locale.dateFormat(QLocale::LongFormat));
    // "ddd" and "dddd" name the weekday; "d" and "dd" are the day's number.
    removeWeekday(pattern);
    if (month == MonthName::abbreviated) {
        for (qsizetype i = 0; i < pattern.text.size(); ++i) {
            if (pattern.isField(i, u'M') && pattern.runEnd(i, u'M') - i == 4) {
                pattern.replace(i, 4, QStringLiteral("MMM"));
                break;
            }
        }
    }
    trimEnds(pattern);
    return pattern.text;
}

QString timeOfDay(const QLocale &locale, Seconds seconds)
{
    Pattern pattern(
        locale.timeFormat(seconds == Seconds::shown ? QLocale::LongFormat : QLocale::ShortFormat));
    // The zone, with the brackets or comma that set it apart.
    removeFields(
        pattern, u't', 1, [](QChar c) { return isSpace(c) || isComma(c) || isOpening(c); },
        [](QChar c) { return isSpace(c) || isClosing(c); });
    if (seconds == Seconds::hidden) {
        // Seconds with the separator before them ("HH:mm:ss" in the C locale).
        removeFields(
            pattern, u's', 1, [](QChar c) { return isSpace(c) || c == u':' || c == u'.'; },
            [](QChar) { return false; });
    }
    replaceDayPeriods(pattern);
    trimEnds(pattern);
    return pattern.text;
}

} // namespace tavelrow::DateFormats
