#pragma once

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A top-level window whose own closeEvent can refuse, the way an application
// window that wants to stay open would.
class TestWindow : public QWidget {
public:
    bool refuse = false;
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// What the window system sends when the user clicks a window's close button.
inline void clickCloseButton(QWidget &window)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Leaves no window active, so commands that act on the active window find
// none.
inline void deactivateAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    (void)QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 1000);
}
