#include "Tavelrow/ui/pieces/Style.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tavelrow::Style {

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor accentFill(const QPalette &palette)
{
    return fillUnder(palette.color(QPalette::Active, QPalette::HighlightedText), accent(palette));
}

QColor secondaryText(const QPalette &palette)
{
    return readable(palette.color(QPalette::Active, QPalette::PlaceholderText), surfaces(palette));
}

QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::WindowText);
}

// Mid-tones: light enough to read on a dark window, deep enough on a light one.
QColor red()
{
    return QColor(0xE5, 0x39, 0x35);
}
QColor green()
{
    return QColor(0x2E, 0xA8, 0x4A);
}
QColor orange()
{
    return QColor(0xEF, 0x8A, 0x00);
}

namespace {

// WCAG 2 relative luminance of an sRGB colour.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

QColor mix(const QColor &from, const QColor &to, double share)
{
    const auto between = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(between(from.red(), to.red()), between(from.green(), to.green()),
                  between(from.blue(), to.blue()));
}

double worstContrast(const QColor &text, const QList<QColor> &backgrounds)
{
    double worst = 21;
    for (const QColor &background : backgrounds)
        worst = std::min(worst, contrast(text, background));
    return worst;
}

// Steps of 2 % toward black or white, whichever reaches further.
template <typename Judge>
QColor moveUntil(const QColor &start, Judge judge)
{
    if (judge(start) >= 1)
        return start;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor target = judge(black) >= judge(white) ? black : white;
    for (int step = 1; step < 50; ++step) {
        const QColor moved = mix(start, target, step / 50.0);
        if (judge(moved) >= 1)
            return moved;
    }
    return target;
}

} // namespace

double contrast(const QColor &text, const QColor &background)
{
    const double a = luminance(blend(text, background));
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor blend(const QColor &top, const QColor &bottom)
{
    const double alpha = top.alphaF();
    const auto over = [alpha](int t, int b) { return qRound(t * alpha + b * (1 - alpha)); };
    return QColor(over(top.red(), bottom.red()), over(top.green(), bottom.green()),
                  over(top.blue(), bottom.blue()));
}

QColor readable(const QColor &text, const QList<QColor> &backgrounds, double minimum)
{
    if (backgrounds.isEmpty())
        return text;
    return moveUntil(blend(text, backgrounds.first()), [&](const QColor &candidate) {
        return worstContrast(candidate, backgrounds) / minimum;
    });
}

QColor fillUnder(const QColor &text, const QColor &fill, double minimum)
{
    return moveUntil(blend(fill, Qt::white),
                     [&](const QColor &candidate) { return contrast(text, candidate) / minimum; });
}

QList<QColor> surfaces(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    QList<QColor> all{window, base};
    // The sidebar and key caps shade the window a little toward the text;
    // cards and chips lay at most 12 % of their tint over it.
    all.append(blend(withOpacity(ink, 0.08), window));
    for (const QColor &tint : {accent(palette), red(), green(), orange(),
                               palette.color(QPalette::Active, QPalette::PlaceholderText)}) {
        all.append(blend(withOpacity(tint, 0.12), window));
        all.append(blend(withOpacity(tint, 0.12), base));
    }
    return all;
}

QColor fieldEdge(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // Where the common styles start: the window colour a little darker.
    return readable(window.darker(140), {base, window}, minimumEdgeContrast);
}

QColor tintText(const QColor &tint, const QPalette &palette)
{
    return readable(tint, surfaces(palette));
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(std::clamp(colour.alphaF() * opacity, 0.0, 1.0)));
    return colour;
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

namespace {

// The application font scaled by factor, in whatever unit it was given.
QFont scaled(double factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() * factor));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(8, qRound(font.pixelSize() * factor)));
    font.setWeight(weight);
    return font;
}

} // namespace

// The factors keep the classic ratios of a 13-unit body text: 26, 22, 17,
// 15, 13 and 12; captions sit at 10.5 so they stay readable at the 9 or 10
// point desktop fonts common on Linux.
QFont largeTitleFont()
{
    return scaled(26.0 / 13.0);
}
QFont titleFont()
{
    return scaled(22.0 / 13.0);
}
QFont title2Font()
{
    return scaled(17.0 / 13.0);
}
QFont title3Font()
{
    return scaled(15.0 / 13.0);
}
QFont headlineFont()
{
    return scaled(1.0, QFont::DemiBold);
}
QFont bodyFont()
{
    return scaled(1.0);
}
QFont calloutFont()
{
    return scaled(12.0 / 13.0);
}
QFont captionFont()
{
    return scaled(10.5 / 13.0);
}

QFont monospaced(const QFont &base)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF());
    else if (base.pixelSize() > 0)
        font.setPixelSize(base.pixelSize());
    font.setWeight(base.weight());
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont monospacedDigitsFont()
{
    // Qt 6.4 cannot switch on tabular figures by feature tag, so a
    // fixed-pitch face stands in: every digit is then the same width.
    return monospaced(bodyFont());
}

void setTextColor(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace tavelrow::Style
