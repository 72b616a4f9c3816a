#include "Tavelrow/ui/editor/AnnotatedPicture.h"

#include "Tavelrow/ui/pieces/Style.h"
#include "TavelrowKit/MarkStyle.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavelrow {

namespace {

// A red disc with a white cross, no bezel: removes one box.
class RemoveBoxButton final : public QAbstractButton {
public:
    RemoveBoxButton(QUuid id, int size, QWidget *parent)
        : QAbstractButton(parent)
        , m_id(id)
    {
        setFixedSize(size, size);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Remove this box"));
        setToolTip(QStringLiteral("Remove this box"));
    }

    QUuid id() const { return m_id; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor red = Style::red();
        if (isDown())
            red = red.darker(125);
        else if (underMouse())
            red = red.darker(110);
        // A thin white rim keeps the disc readable on a dark box.
        painter.setPen(QPen(QColor(255, 255, 255, 230), 1.0));
        painter.setBrush(red);
        painter.drawEllipse(disc);
        const double arm = disc.width() * 0.19;
        const QPointF c = disc.center();
        painter.setPen(
            QPen(Qt::white, std::max(1.5, disc.width() * 0.11), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
        if (hasFocus()) {
            painter.setPen(QPen(Style::accent(palette()), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QUuid m_id;
};

int removeButtonSize()
{
    return std::max(18, QFontMetrics(Style::title3Font()).height());
}

// The picture is an image to assistive technologies, described by its
// accessible name; the remove buttons and the click mark stay reachable
// inside it.
class PictureAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit PictureAccessible(AnnotatedPicture *picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString imageDescription() const override { return widget()->accessibleName(); }
    QSize imageSize() const override { return shown().size(); }
    QPoint imagePosition() const override { return widget()->mapToGlobal(shown().topLeft()); }

private:
    QRect shown() const
    {
        return static_cast<const AnnotatedPicture *>(widget())->pictureRect().toAlignedRect();
    }
};

QAccessibleInterface *pictureAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(AnnotatedPicture::staticMetaObject.className())
        && object->isWidgetType())
        return new PictureAccessible(static_cast<AnnotatedPicture *>(object));
    return nullptr;
}

// The nearest widget before this one in the focus chain that Tab can stop
// at; null when there is none.
QWidget *previousStop(QWidget *widget)
{
    for (QWidget *w = widget->previousInFocusChain(); w && w != widget;
         w = w->previousInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && w != widget->window())
            return w;
        if (w == widget->window())
            break;
    }
    return nullptr;
}

} // namespace

AnnotatedPicture::AnnotatedPicture(QWidget *parent)
    : QWidget(parent)
{
    static const bool accessible = (QAccessible::installFactory(pictureAccessible), true);
    Q_UNUSED(accessible);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    m_clickTarget = new QWidget(this);
    m_clickTarget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clickTarget->setAccessibleName(QStringLiteral("Where you clicked"));
    m_clickTarget->hide();
    setAccessibleName(accessibleText(m_step));
}

AnnotatedPicture::AnnotatedPicture(const QImage &picture, const Step &step, bool drawing,
                                   QWidget *parent)
    : AnnotatedPicture(parent)
{
    setPicture(picture);
    setDrawing(drawing);
    setStep(step);
}

QString AnnotatedPicture::accessibleText(const Step &step)
{
    QString text = QStringLiteral("Picture of step: ") + step.caption;
    if (!step.redactions.isEmpty())
        text += QStringLiteral(", ") + QString::number(step.redactions.size())
            + QStringLiteral(" hidden areas");
    return text;
}

void AnnotatedPicture::setPicture(const QImage &picture)
{
    const bool hadPicture = !m_picture.isNull();
    m_picture = picture;
    m_placeholder = QSize();
    m_scaled = QPixmap();
    m_drag.cancel();
    if (hadPicture != !m_picture.isNull())
        rebuildButtons();
    updateGeometry();
    placeOverlays();
    update();
}

void AnnotatedPicture::showPlaceholder(QSize size)
{
    setPicture(QImage());
    m_placeholder = size.isEmpty() ? QSize() : size;
    updateGeometry();
    update();
}

QSize AnnotatedPicture::shownSize() const
{
    return m_picture.isNull() ? m_placeholder : m_picture.size();
}

void AnnotatedPicture::setStep(const Step &step)
{
    const bool sameBoxes = [&] {
        if (step.redactions.size() != m_step.redactions.size())
            return false;
        for (qsizetype i = 0; i < step.redactions.size(); ++i)
            if (step.redactions[i].id != m_step.redactions[i].id)
                return false;
        return true;
    }();
    m_step = step;
    const QString name = accessibleText(m_step);
    if (name != accessibleName())
        setAccessibleName(name);
    if (!sameBoxes)
        rebuildButtons();
    placeOverlays();
    update();
}

void AnnotatedPicture::setDrawing(bool drawing)
{
    if (drawing == m_drag.drawing())
        return;
    m_drag.setDrawing(drawing);
    rebuildButtons();
    placeOverlays();
    if (drawing && underMouse())
        updateCursor(mapFromGlobal(QCursor::pos()));
    else
        updateCursor(QPointF(-1, -1));
    update();
}

QRectF AnnotatedPicture::pictureRect() const
{
    return PictureMarks::fitted(shownSize(), QRectF(rect()));
}

std::optional<PictureMarks::ClickMark> AnnotatedPicture::clickMark() const
{
    if (!m_step.click || m_picture.isNull())
        return std::nullopt;
    return PictureMarks::clickMark(m_picture.size(), pictureRect().size(), *m_step.click);
}

bool AnnotatedPicture::hasHeightForWidth() const
{
    return !shownSize().isEmpty();
}

int AnnotatedPicture::heightForWidth(int width) const
{
    const QSize shown = shownSize();
    if (shown.isEmpty())
        return 0;
    return int(std::ceil(double(width) * shown.height() / shown.width()));
}

QSize AnnotatedPicture::sizeHint() const
{
    const QSize shown = shownSize();
    const int width = shown.isEmpty() ? 320 : std::min(640, shown.width());
    return QSize(width, heightForWidth(width));
}

QSize AnnotatedPicture::minimumSizeHint() const
{
    return QSize(80, heightForWidth(80));
}

void AnnotatedPicture::rebuildButtons()
{
    qDeleteAll(m_removeButtons);
    m_removeButtons.clear();
    if (!m_drag.drawing() || m_picture.isNull())
        return;
    const int size = removeButtonSize();
    // New widgets join the end of the window's Tab order: Tab reaches the
    // buttons where the picture is, after the controls above it.
    QWidget *before = previousStop(this);
    for (const Redaction &box : m_step.redactions) {
        auto *button = new RemoveBoxButton(box.id, size, this);
        connect(button, &QAbstractButton::clicked, this,
                [this, id = box.id] { emit removeRequested(id); });
        button->show();
        if (before)
            QWidget::setTabOrder(before, button);
        before = button;
        m_removeButtons << button;
    }
}

void AnnotatedPicture::placeOverlays()
{
    const QRectF shown = pictureRect();
    for (qsizetype i = 0; i < m_removeButtons.size() && i < m_step.redactions.size(); ++i) {
        QAbstractButton *button = m_removeButtons[i];
        const QRectF box = PictureMarks::boxRect(m_step.redactions[i].rect, shown.size());
        const QRectF place = PictureMarks::removeButtonRect(box, shown.size(), button->width());
        button->move((place.topLeft() + shown.topLeft()).toPoint());
        button->raise();
    }
    if (const auto mark = clickMark()) {
        const QPointF centre = mark->centre + shown.topLeft();
        m_clickTarget->setGeometry(QRectF(centre - QPointF(mark->radius, mark->radius),
                                          QSizeF(mark->diameter(), mark->diameter()))
                                       .toAlignedRect()
                                       .intersected(rect()));
        m_clickTarget->show();
        m_clickTarget->lower();
    } else {
        m_clickTarget->hide();
    }
}

const QPixmap &AnnotatedPicture::scaledPicture(QSize pixels)
{
    if (m_scaled.size() != pixels) {
        if (pixels.isEmpty() || m_picture.isNull())
            m_scaled = QPixmap();
        else
            m_scaled = QPixmap::fromImage(
                m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return m_scaled;
}

void AnnotatedPicture::paintEvent(QPaintEvent *)
{
    const QRectF shown = pictureRect();
    if (shown.isEmpty())
        return;
    if (m_picture.isNull()) {
        // The place of a picture being read: a quiet tint in its outline.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Style::withOpacity(Style::primary(palette()), 0.12), 1.0));
        painter.setBrush(Style::withOpacity(Style::primary(palette()), 0.04));
        painter.drawRoundedRect(shown.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::ceil(shown.width() * dpr))),
                       std::max(1, int(std::ceil(shown.height() * dpr))));

    // Everything inside the picture is drawn into one layer first, so the
    // rounded corners can be cut with an antialiased edge.
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF size = shown.size();
        p.drawPixmap(QRectF(QPointF(0, 0), size), scaledPicture(pixels),
                     QRectF(QPointF(0, 0), QSizeF(pixels)));

        const MarkStyle style;
        for (const Redaction &box : m_step.redactions)
            p.fillRect(PictureMarks::boxRect(box.rect, size), style.redaction.toColor());

        if (const auto mark = clickMark()) {
            QColor ring = style.ring.toColor();
            p.setPen(Qt::NoPen);
            p.setBrush(Style::withOpacity(ring, 0.16));
            p.drawEllipse(mark->centre, mark->radius, mark->radius);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), mark->whiteWidth()));
            p.drawEllipse(mark->centre, mark->whiteLineRadius(), mark->whiteLineRadius());
            p.setPen(QPen(ring, mark->redWidth));
            p.drawEllipse(mark->centre, mark->redLineRadius(), mark->redLineRadius());
        }

        if (const auto preview = m_drag.preview()) {
            p.fillRect(*preview, QColor::fromRgbF(0, 0, 0, 0.35f));
            QPen dashed(Qt::white, 1.5);
            // Qt counts dash lengths in pen widths: 5 px on, 3 px off.
            dashed.setDashPattern({5 / 1.5, 3 / 1.5});
            p.setPen(dashed);
            p.drawRect(preview->adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(shown, cornerRadius, cornerRadius);
    QBrush brush(layer);
    brush.setTransform(QTransform::fromTranslate(shown.left(), shown.top()));
    painter.fillPath(clip, brush);

    // The border lies inside the picture's edge.
    const bool drawing = m_drag.drawing();
    const double lineWidth = drawing ? 2.0 : 1.0;
    const QColor line =
        drawing ? Style::accent(palette()) : Style::withOpacity(Style::primary(palette()), 0.12);
    const double inset = lineWidth / 2;
    painter.setPen(QPen(line, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shown.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                            cornerRadius - inset);
}

void AnnotatedPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

QPointF AnnotatedPicture::inPicture(QPointF widgetPoint) const
{
    return widgetPoint - pictureRect().topLeft();
}

void AnnotatedPicture::updateCursor(QPointF position)
{
    if (m_drag.drawing() && !m_picture.isNull() && pictureRect().contains(position))
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void AnnotatedPicture::mousePressEvent(QMouseEvent *event)
{
    // Outside drawing mode the picture takes no drags: the press goes on
    // to the parent (a scrolling page, say).
    if (!m_drag.drawing() || m_picture.isNull() || event->button() != Qt::LeftButton
        || !pictureRect().contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_drag.press(inPicture(event->position()), pictureRect().size());
    event->accept();
}

void AnnotatedPicture::mouseMoveEvent(QMouseEvent *event)
{
    updateCursor(event->position());
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const bool wasDragging = m_drag.isDragging();
    m_drag.move(inPicture(event->position()));
    if (wasDragging || m_drag.isDragging())
        update();
}

void AnnotatedPicture::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasDragging = m_drag.isDragging();
    const std::optional<NormRect> box = m_drag.release(inPicture(event->position()));
    if (wasDragging)
        update();
    if (box)
        emit addRequested(*box);
}

void AnnotatedPicture::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void AnnotatedPicture::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace tavelrow
