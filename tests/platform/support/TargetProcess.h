#pragma once

#include "LiveSession.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <optional>

namespace tavelrow::live {

// The toolkits the in-tree target program is written in. Both print the
// same lines and know the same commands. A small Qt 5 program has only a
// menu bar and a labelled field, for menus of that older toolkit.
enum class Toolkit { qt, gtk, qt5 };

// The in-tree target program, started for one test and stopped (even when
// stopped with SIGSTOP) when the object goes away.
class TargetProcess {
public:
    explicit TargetProcess(const QStringList &arguments = {}, Toolkit toolkit = Toolkit::qt);
    ~TargetProcess();
    TargetProcess(const TargetProcess &) = delete;
    TargetProcess &operator=(const TargetProcess &) = delete;

    // Waits until the window is on screen and its geometry is known.
    bool waitShown(int timeoutMs = patienceMs);

    qint64 pid() const;
    QString title() const;
    // Client area and frame of the window, in screen coordinates.
    QRect window() const;
    QRect frame() const;
    // A widget's rectangle on screen by the name the target prints
    // ("button", "nameField", "menu.File", "tab.Advanced", "list.Beta"...).
    QRect widget(const QString &name) const;

    // Sends one command line to the target.
    void send(const QString &command);
    // The next line printed with this "event" value, waiting for it.
    std::optional<QJsonObject> waitEvent(const QString &event, int timeoutMs = patienceMs);
    // The same without handling this program's own events meanwhile: what
    // this thread would handle stays queued until the line came.
    std::optional<QJsonObject> waitEventHoldingEvents(const QString &event,
                                                      int timeoutMs = patienceMs);
    // Moves the window and waits until the target saw the move.
    bool moveTo(const QPoint &topLeft);

    // The rectangle of an item in a printed "menu" line, by its text.
    static QRect menuItem(const QJsonObject &menuEvent, const QString &item);
    // The rectangle of the popup's window in a printed "menu" or "list" line.
    static QRect popupWindow(const QJsonObject &menuEvent);

    void pause(); // SIGSTOP
    void resume(); // SIGCONT

private:
    void readLines();
    std::optional<QJsonObject> takeEvent(const QString &event);
    void takeGeometry(const QJsonObject &object);

    QProcess m_process;
    QByteArray m_buffer;
    QList<QJsonObject> m_lines;
    QJsonObject m_geometry;
    bool m_paused = false;
};

} // namespace tavelrow::live
