#include "MacMenuBaseline/WindowReader.h"

#include "MacMenuBaseline/CloseGuard.h"

#include <QEvent>

namespace MacMenuBaseline {

WindowReader::WindowReader(Found found, QWidget *parent)
    : QWidget(parent), m_found(std::move(found))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    // A child added to a window that is already shown stays hidden unless it
    // is shown by hand.
    if (parent && parent->isVisible())
        show();
}

QWidget *WindowReader::hostWindow() const
{
    // A visible child means every ancestor up to the window is shown too.
    if (!parentWidget() || !isVisible())
        return nullptr;
    return window();
}

void WindowReader::report()
{
    if (!m_found)
        return;
    if (QWidget *host = hostWindow())
        m_found(host);
}

void WindowReader::setFound(Found found)
{
    m_found = std::move(found);
    report();
}

bool WindowReader::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        report();
        break;
    case QEvent::ParentChange:
        if (parentWidget() && parentWidget()->isVisible())
            show(); // reports through the Show event
        break;
    default:
        break;
    }
    return handled;
}

void guardedClose(QWidget *view)
{
    if (!view)
        return;
    new WindowReader([](QWidget *window) { CloseGuard::shared().attach(window); }, view);
}

} // namespace MacMenuBaseline
