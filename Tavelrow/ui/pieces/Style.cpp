#include "Tavelrow/ui/pieces/Style.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace tavelrow::Style {

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor secondaryText(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::PlaceholderText);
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
