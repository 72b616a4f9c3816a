#include "MoreAppsKit/MoreAppsRowButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace MoreAppsKit {

namespace {

constexpr int tileSize = 36;
constexpr int spacing = 12;
constexpr int verticalPadding = 2;
constexpr int arrowSize = 20;
constexpr int lineSpacing = 2;

const QString appFill = QStringLiteral("app.fill");
const QString gridFill = QStringLiteral("square.grid.2x2.fill");

// The row reads as one link; its parts are not elements of their own.
class RowAccessible : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Link) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<QAbstractButton *>(widget())->click();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

QAccessibleInterface *rowFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("MoreAppsKit::MoreAppsRowButton") && object->isWidgetType())
        return new RowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(rowFactory), true);
    Q_UNUSED(installed);
}

void drawSymbol(QPainter &p, const QRectF &tile, const QString &symbol)
{
    const QRectF glyph(tile.center().x() - 9, tile.center().y() - 9, 18, 18);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (symbol == gridFill) {
        const qreal cell = 7.5, gap = 3;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRoundedRect(QRectF(glyph.left() + col * (cell + gap),
                                         glyph.top() + row * (cell + gap), cell, cell),
                                  2, 2);
    } else if (symbol == appFill) {
        p.drawRoundedRect(glyph.adjusted(1, 1, -1, -1), 4.5, 4.5);
    } else {
        // A theme icon, painted white like the built-in symbols.
        const qreal dpr = p.device()->devicePixelRatioF();
        QPixmap pixmap = QIcon::fromTheme(symbol).pixmap(QSize(18, 18), dpr);
        QPainter tint(&pixmap);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pixmap.rect(), Qt::white);
        tint.end();
        p.drawPixmap(glyph.toRect(), pixmap);
    }
    p.restore();
}

void drawArrow(QPainter &p, const QRectF &box, const QColor &accent)
{
    p.save();
    QPen pen(accent, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF frame = box.adjusted(2, 2, -2, -2);
    p.drawRoundedRect(frame, 4, 4);
    const QPointF from(frame.left() + frame.width() * 0.32, frame.bottom() - frame.height() * 0.32);
    const QPointF to(frame.right() - frame.width() * 0.3, frame.top() + frame.height() * 0.3);
    p.drawLine(from, to);
    p.drawLine(to, QPointF(to.x() - frame.width() * 0.3, to.y()));
    p.drawLine(to, QPointF(to.x(), to.y() + frame.height() * 0.3));
    p.restore();
}

int textHeight(const QFont &font, int width, const QString &text)
{
    if (text.isEmpty())
        return 0;
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, qMax(width, 1), 100000), Qt::TextWordWrap | Qt::AlignLeft, text)
        .height();
}

} // namespace

bool isKnownSymbol(const QString &name)
{
    return name == appFill || name == gridFill || (!name.isEmpty() && QIcon::hasThemeIcon(name));
}

MoreAppsRowButton::MoreAppsRowButton(QString title, QString detail, QString symbol, QColor tint,
                                     QUrl link, QWidget *parent)
    : QAbstractButton(parent), m_title(std::move(title)), m_detail(std::move(detail)),
      m_symbol(isKnownSymbol(symbol) ? symbol : appFill), m_tint(std::move(tint)),
      m_link(std::move(link))
{
    installAccessibleFactory();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont MoreAppsRowButton::titleFont() const
{
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont MoreAppsRowButton::detailFont() const
{
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.92);
    return f;
}

QRect MoreAppsRowButton::textRect(int width) const
{
    const int left = tileSize + spacing;
    const int right = spacing + arrowSize;
    return QRect(left, 0, qMax(width - left - right, 40), 0);
}

int MoreAppsRowButton::heightForWidth(int width) const
{
    const int textWidth = textRect(width).width();
    int text = textHeight(titleFont(), textWidth, m_title);
    if (!m_detail.isEmpty())
        text += lineSpacing + textHeight(detailFont(), textWidth, m_detail);
    return qMax(tileSize, text) + 2 * verticalPadding;
}

QSize MoreAppsRowButton::sizeHint() const
{
    const int width = 360;
    return QSize(width, heightForWidth(width));
}

QSize MoreAppsRowButton::minimumSizeHint() const
{
    return QSize(tileSize + spacing + 40 + spacing + arrowSize, tileSize + 2 * verticalPadding);
}

void MoreAppsRowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        p.setOpacity(0.6);

    const QRect area = rect().adjusted(0, verticalPadding, 0, -verticalPadding);
    const QRectF tile(area.left(), area.center().y() - tileSize / 2.0 + 0.5, tileSize, tileSize);
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, m_tint.lighter(118));
    gradient.setColorAt(1, m_tint);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(tile, 8, 8);
    drawSymbol(p, tile, m_symbol);

    const QRect columns = textRect(width());
    const int titleHeight = textHeight(titleFont(), columns.width(), m_title);
    const int detailHeight = textHeight(detailFont(), columns.width(), m_detail);
    const int total = titleHeight + (m_detail.isEmpty() ? 0 : lineSpacing + detailHeight);
    int y = area.top() + (area.height() - total) / 2;

    QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WordWrap);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(titleFont());
    p.drawText(QRectF(columns.left(), y, columns.width(), titleHeight), m_title, wrap);
    if (!m_detail.isEmpty()) {
        y += titleHeight + lineSpacing;
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.setFont(detailFont());
        p.drawText(QRectF(columns.left(), y, columns.width(), detailHeight), m_detail, wrap);
    }

    const QRectF arrow(area.right() - arrowSize + 1, area.center().y() - arrowSize / 2.0 + 0.5,
                       arrowSize, arrowSize);
    drawArrow(p, arrow, palette().color(QPalette::Highlight));

    if (hasFocus()) {
        p.setOpacity(1);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

} // namespace MoreAppsKit
