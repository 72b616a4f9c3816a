#include "MacMenuBaseline/CloseGuard.h"

#include <QApplication>
#include <QCloseEvent>

namespace MacMenuBaseline {

CloseGuard::CloseGuard(QObject *parent) : QObject(parent) {}

CloseGuard &CloseGuard::shared()
{
    static CloseGuard *guard = new CloseGuard;
    return *guard;
}

bool CloseGuard::allowed() const
{
    return !shouldClose || shouldClose();
}

namespace {

bool hasCloseButton(const QWidget *window)
{
    if (!window->isWindow())
        return false;
    const Qt::WindowFlags flags = window->windowFlags();
    return !(flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowCloseButtonHint));
}

} // namespace

void CloseGuard::attach(QWidget *window)
{
    if (!window)
        return;
    m_main = window;
    if (!hasCloseButton(window))
        return;
    // Installing the same filter twice keeps a single copy, so a second
    // attach routes nothing twice.
    window->installEventFilter(this);
}

namespace {

// Installed for the length of one close, after any other filter, so it sees
// the close event first: the window closes without its own closeEvent (or
// the guard's routing) being asked, whether or not it is routed.
class DirectClose : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->accept();
        return true;
    }
};

} // namespace

void CloseGuard::closeDirectly(QWidget *window)
{
    QPointer<QWidget> target = window;
    DirectClose direct;
    target->installEventFilter(&direct);
    target->close();
    if (target)
        target->removeEventFilter(&direct);
}

void CloseGuard::closeClicked(QObject *sender)
{
    QWidget *window = nullptr;
    if (auto *widget = qobject_cast<QWidget *>(sender))
        window = widget->window();
    if (!window)
        window = m_main;
    if (!window)
        return;
    if (allowed())
        closeDirectly(window);
}

bool CloseGuard::closeIfAllowed(QWidget *window)
{
    const bool answer = allowed();
    if (answer && window)
        closeDirectly(window);
    return answer;
}

void CloseGuard::closeKeyWindow()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QWidget *window = QApplication::activeWindow();
    if (!window && m_main && m_main->isVisible())
        window = m_main;
    if (!window)
        return;
    if (window == m_main) {
        if (allowed())
            closeDirectly(window);
        return;
    }
    window->close();
}

bool CloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);

    // Swallowing the event keeps the window's own closeEvent out of it; the
    // accepted flag alone decides whether the window closes.
    event->setAccepted(allowed());
    return true;
}

} // namespace MacMenuBaseline
