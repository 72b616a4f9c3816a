#include "Tavelrow/ui/pieces/MenuPlacement.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace tavelrow::MenuPlacement {

namespace {

// Moves the menu as it is about to show, before its window is mapped.
class RightEdgeFilter : public QObject {
public:
    RightEdgeFilter(QMenu &menu, QWidget &button)
        : QObject(&menu)
        , m_button(&button)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (event->type() != QEvent::Show || !menu || !m_button)
            return false;
        const QPoint buttonRight = m_button->mapToGlobal(QPoint(m_button->width(), 0));
        int x = buttonRight.x() - menu->width();
        if (const QScreen *screen = m_button->screen()) {
            const QRect area = screen->availableGeometry();
            x = qBound(area.left(), x, qMax(area.left(), area.right() + 1 - menu->width()));
        }
        if (x != menu->x())
            menu->move(x, menu->y());
        return false;
    }

private:
    QPointer<QWidget> m_button;
};

} // namespace

void alignToRightEdge(QMenu &menu, QWidget &button)
{
    menu.installEventFilter(new RightEdgeFilter(menu, button));
}

} // namespace tavelrow::MenuPlacement
