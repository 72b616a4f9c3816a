#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavelrow::live {

// A helper program of the desktop (window manager, compositing manager)
// running for the lifetime of the object. The constructor returns once the
// program has taken over its job on the display and, where the kind of
// program can be asked, answers requests; otherwise isRunning() is false.
// When another program already does that job, it is used instead. The
// destructor returns once the program it started has given up its job.
class DesktopHelper {
public:
    ~DesktopHelper();
    DesktopHelper(const DesktopHelper &) = delete;
    DesktopHelper &operator=(const DesktopHelper &) = delete;

    bool isRunning() const;

protected:
    // `answering`, when given, is asked repeatedly once the selection is
    // owned, until it says the program handles requests.
    DesktopHelper(const QString &program, const QStringList &arguments,
                  const QByteArray &selection, std::function<bool()> answering = {});

private:
    QProcess m_process;
    QByteArray m_selection;
    bool m_ready = false;
};

// openbox, managing every window, and past its start-up: a window shown
// after the constructor returned is managed and mapped.
class WindowManager : public DesktopHelper {
public:
    WindowManager();
};

// xcompmgr, so windows draw into their own off-screen pixmaps.
class CompositingManager : public DesktopHelper {
public:
    CompositingManager();
};

// trayer, the system tray (XEmbed) that icons embed into.
class TrayHost : public DesktopHelper {
public:
    TrayHost();
};

// Whether some client owns the given selection on the default display.
bool selectionOwned(const QByteArray &selection);

} // namespace tavelrow::live
