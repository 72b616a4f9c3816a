#include "Tavelrow/ui/pieces/Symbols.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace tavelrow::Symbols {

namespace {

// Freedesktop names of the symbols where a standard icon means the same.
// Symbols missing here always use the bundled drawing.
const QHash<QString, QString> &themeNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("accessibility"), QStringLiteral("preferences-desktop-accessibility")},
        {QStringLiteral("arrow.down"), QStringLiteral("go-down")},
        {QStringLiteral("arrow.up"), QStringLiteral("go-up")},
        {QStringLiteral("calendar"), QStringLiteral("x-office-calendar")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("dialog-information")},
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
        {QStringLiteral("questionmark.circle"), QStringLiteral("help-about")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
        {QStringLiteral("record.circle.fill"), QStringLiteral("media-record")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("document-send")},
        {QStringLiteral("stop.circle.fill"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
    };
    return names;
}

bool haveThemeIcon(const QString &name)
{
    return !name.isEmpty() && !QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(name);
}

// An image of `pixels` square holding the glyph recoloured to tint.
QImage tinted(QImage glyph, const QColor &tint)
{
    glyph = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&glyph);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(glyph.rect(), tint);
    return glyph;
}

QImage renderBundled(const QString &symbolName, int pixels)
{
    QSvgRenderer renderer(resourcePath(symbolName));
    if (!renderer.isValid())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

// Draws a bundled symbol in the application palette's colour for the icon
// mode, looked up when painted so a palette change (light/dark) shows at once.
class SymbolIconEngine final : public QIconEngine {
public:
    explicit SymbolIconEngine(QString name)
        : m_name(std::move(name))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap glyph = scaledPixmap(QSize(side, side), mode, state, dpr);
        const QRect target(rect.x() + (rect.width() - side) / 2,
                           rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(target, glyph);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const int side = std::min(size.width(), size.height());
        return Symbols::pixmap(m_name, side, colourFor(mode), scale);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_name); }
    QString key() const override { return QStringLiteral("tavelrow-symbol"); }
    QString iconName() override { return m_name; }

private:
    static QColor colourFor(QIcon::Mode mode)
    {
        const QPalette palette = QApplication::palette();
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, QPalette::ButtonText);
        case QIcon::Selected:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }

    QString m_name;
};

} // namespace

QString themeName(const QString &symbolName)
{
    return themeNames().value(symbolName);
}

QString resourcePath(const QString &symbolName)
{
    return QStringLiteral(":/tavelrow/symbols/") + symbolName + QStringLiteral(".svg");
}

bool isBundled(const QString &symbolName)
{
    // The name becomes part of a resource path: keep it to the plain
    // dotted words symbol names are made of.
    if (symbolName.isEmpty())
        return false;
    for (QChar c : symbolName)
        if (!(c.isLower() || c.isDigit() || c == u'.'))
            return false;
    return QFile::exists(resourcePath(symbolName));
}

QIcon icon(const QString &symbolName)
{
    const QString theme = themeName(symbolName);
    if (!theme.isEmpty()) {
        if (haveThemeIcon(theme))
            return QIcon::fromTheme(theme);
        if (haveThemeIcon(theme + QStringLiteral("-symbolic")))
            return QIcon::fromTheme(theme + QStringLiteral("-symbolic"));
    }
    if (!isBundled(symbolName))
        return {};
    return QIcon(new SymbolIconEngine(symbolName));
}

QPixmap pixmap(const QString &symbolName, int size, const QColor &tint, qreal devicePixelRatio)
{
    if (size <= 0 || !(devicePixelRatio > 0))
        return {};
    const int pixels = std::max(1, int(std::lround(size * devicePixelRatio)));
    const QString key = QStringLiteral("tavelrow-symbol:%1:%2:%3")
                            .arg(symbolName)
                            .arg(pixels)
                            .arg(tint.rgba(), 8, 16, QLatin1Char('0'));
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
        QImage glyph;
        const QString theme = themeName(symbolName);
        const QString symbolic = theme.isEmpty() ? QString() : theme + QStringLiteral("-symbolic");
        if (haveThemeIcon(symbolic))
            glyph = QIcon::fromTheme(symbolic).pixmap(QSize(pixels, pixels)).toImage();
        else if (isBundled(symbolName))
            glyph = renderBundled(symbolName, pixels);
        if (glyph.isNull())
            return {};
        result = QPixmap::fromImage(tinted(glyph, tint));
        QPixmapCache::insert(key, result);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon appIcon()
{
    return QIcon(QStringLiteral(":/tavelrow/app/tavelrow.svg"));
}

} // namespace tavelrow::Symbols
