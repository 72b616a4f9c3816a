#include "Tavelrow/ui/window/RecordButton.h"

#include "Tavelrow/engine/AppModel.h"
#include "Tavelrow/ui/pieces/Style.h"
#include "Tavelrow/ui/pieces/Symbols.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavelrow {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 7;
constexpr int symbolSpacing = 8;
constexpr int lineSpacing = 1;
constexpr qreal cornerRadius = 9;

QFont titleFont()
{
    return Style::headlineFont();
}

QFont captionFont()
{
    return Style::captionFont();
}

// The symbol is as tall as a line of the third title size.
int symbolSize()
{
    return QFontMetrics(Style::title3Font()).height();
}

} // namespace

RecordButton::RecordButton(AppModel &model, QWidget *parent)
    : QAbstractButton(parent)
    , m_model(model)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stops a live recording, else starts one, as the model stands at the
    // moment of the click.
    connect(this, &QAbstractButton::clicked, &m_model, &AppModel::toggleRecording);
    connect(&m_model, &AppModel::isRecordingChanged, this, &RecordButton::refresh);
    connect(&m_model, &AppModel::configChanged, this, &RecordButton::refresh);
    // The live step count.
    connect(&m_model, &AppModel::recordingsChanged, this, &RecordButton::refresh);
    connect(&m_model, &AppModel::liveIDChanged, this, &RecordButton::refresh);
    refresh();
}

QString RecordButton::titleText(bool recording)
{
    return recording ? QStringLiteral("Stop Recording") : QStringLiteral("Record Steps");
}

QString RecordButton::captionText(const AppModel &model)
{
    if (!model.isRecording())
        return model.config().recordShortcut.linuxText();
    const int count = model.liveStepCount();
    if (count == 1)
        return QStringLiteral("1 step so far");
    return QString::number(count) + QStringLiteral(" steps so far");
}

QString RecordButton::accessibleNameText(bool recording)
{
    return recording ? QStringLiteral("Stop recording") : QStringLiteral("Record steps");
}

QString RecordButton::accessibleDescriptionText(const AppModel &model)
{
    return QStringLiteral("Shortcut ") + model.config().recordShortcut.linuxText();
}

QColor RecordButton::captionColor()
{
    QColor colour(Qt::white);
    colour.setAlphaF(0.85f);
    return colour;
}

QColor RecordButton::fillColor(bool recording, const QPalette &palette)
{
    // Deep enough that the quieter caption line stays readable on it.
    return Style::fillUnder(captionColor(), recording ? Style::red() : Style::accent(palette));
}

QColor RecordButton::fillColor() const
{
    return fillColor(m_recording, palette());
}

void RecordButton::refresh()
{
    const bool recording = m_model.isRecording();
    const QString caption = captionText(m_model);
    const bool resized = recording != m_recording || caption != m_caption;
    m_recording = recording;
    m_caption = caption;
    setText(titleText(recording));
    if (accessibleName() != accessibleNameText(recording))
        setAccessibleName(accessibleNameText(recording));
    const QString description = accessibleDescriptionText(m_model);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
    if (resized) {
        updateGeometry();
        update();
    }
}

QSize RecordButton::sizeHint() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics caption(captionFont());
    const int textWidth =
        std::max(title.horizontalAdvance(titleText(true)), caption.horizontalAdvance(m_caption));
    const int symbol = symbolSize();
    const int textHeight = title.height() + lineSpacing + caption.height();
    return {2 * horizontalPadding + symbol + symbolSpacing + textWidth,
            2 * verticalPadding + std::max(symbol, textHeight)};
}

QSize RecordButton::minimumSizeHint() const
{
    return {2 * horizontalPadding + symbolSize(), sizeHint().height()};
}

void RecordButton::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void RecordButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void RecordButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = fillColor();
    if (isDown())
        fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    if (hasFocus() && m_keyboardFocus) {
        QColor ring(Qt::white);
        ring.setAlphaF(0.85);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, 1.5));
        painter.drawRoundedRect(frame.adjusted(2.5, 2.5, -2.5, -2.5), cornerRadius - 2.5,
                                cornerRadius - 2.5);
    }

    const QRect content =
        rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const int symbol = symbolSize();
    const QRect symbolRect(content.left(), content.center().y() + 1 - symbol / 2, symbol, symbol);
    const QString symbolName =
        m_recording ? QStringLiteral("stop.circle.fill") : QStringLiteral("record.circle");
    painter.drawPixmap(symbolRect,
                       Symbols::pixmap(symbolName, symbol, Qt::white, devicePixelRatioF()));

    const QFontMetrics title(titleFont());
    const QFontMetrics caption(captionFont());
    const int textLeft = content.left() + symbol + symbolSpacing;
    const int textWidth = content.right() + 1 - textLeft;
    const int textHeight = title.height() + lineSpacing + caption.height();
    const int top = content.top() + (content.height() - textHeight) / 2;
    painter.setPen(Qt::white);
    painter.setFont(titleFont());
    painter.drawText(QRect(textLeft, top, textWidth, title.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setPen(captionColor());
    painter.setFont(captionFont());
    painter.drawText(
        QRect(textLeft, top + title.height() + lineSpacing, textWidth, caption.height()),
        Qt::AlignLeft | Qt::AlignVCenter, caption.elidedText(m_caption, Qt::ElideRight, textWidth));
}

} // namespace tavelrow
