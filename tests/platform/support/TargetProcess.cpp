#include "TargetProcess.h"

#include "LiveSession.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace tavelrow::live {

namespace {

QRect rectFrom(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

} // namespace

TargetProcess::TargetProcess(const QStringList &arguments, Toolkit toolkit)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = toolkit == Toolkit::gtk ? QStringLiteral(TAVELROW_GTK_TEST_TARGET)
        : toolkit == Toolkit::qt5                   ? QStringLiteral(TAVELROW_QT5_TEST_TARGET)
                                                    : QStringLiteral(TAVELROW_TEST_TARGET);
    m_process.start(program, arguments);
}

TargetProcess::~TargetProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    resume();
    m_process.closeWriteChannel(); // the target quits when its input ends
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void TargetProcess::readLines()
{
    m_buffer.append(m_process.readAllStandardOutput());
    int end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QJsonObject object = QJsonDocument::fromJson(m_buffer.left(end)).object();
        m_buffer.remove(0, end + 1);
        if (!object.isEmpty())
            m_lines.append(object);
    }
}

std::optional<QJsonObject> TargetProcess::takeEvent(const QString &event)
{
    readLines();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].value("event").toString() == event) {
            const QJsonObject found = m_lines.takeAt(i);
            if (found.contains("widgets"))
                takeGeometry(found);
            return found;
        }
    }
    return std::nullopt;
}

std::optional<QJsonObject> TargetProcess::waitEvent(const QString &event, int timeoutMs)
{
    std::optional<QJsonObject> found;
    waitUntil(
        [&] {
            m_process.waitForReadyRead(0);
            found = takeEvent(event);
            return found || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

std::optional<QJsonObject> TargetProcess::waitEventHoldingEvents(const QString &event,
                                                                 int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        if (std::optional<QJsonObject> found = takeEvent(event))
            return found;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return std::nullopt;
        m_process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 0, 20)));
    }
}

bool TargetProcess::waitShown(int timeoutMs)
{
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    return waitEvent("shown", timeoutMs).has_value();
}

void TargetProcess::takeGeometry(const QJsonObject &object)
{
    m_geometry = object;
}

qint64 TargetProcess::pid() const
{
    return m_process.processId();
}

QString TargetProcess::title() const
{
    return m_geometry.value("title").toString();
}

QRect TargetProcess::window() const
{
    return rectFrom(m_geometry.value("window"));
}

QRect TargetProcess::frame() const
{
    return rectFrom(m_geometry.value("frame"));
}

QRect TargetProcess::widget(const QString &name) const
{
    return rectFrom(m_geometry.value("widgets").toObject().value(name));
}

void TargetProcess::send(const QString &command)
{
    m_process.write(command.toUtf8() + '\n');
    m_process.waitForBytesWritten(1000);
}

bool TargetProcess::moveTo(const QPoint &topLeft)
{
    send(QString("move %1 %2").arg(topLeft.x()).arg(topLeft.y()));
    return waitEvent("moved").has_value();
}

QRect TargetProcess::menuItem(const QJsonObject &menuEvent, const QString &item)
{
    return rectFrom(menuEvent.value("items").toObject().value(item));
}

QRect TargetProcess::popupWindow(const QJsonObject &menuEvent)
{
    return rectFrom(menuEvent.value("rect"));
}

namespace {

// Waits up to `ms` for the reply to a round trip already sent; false when the
// server kept it back.
bool replyCame(xcb_connection_t *c, unsigned int sequence, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(c, sequence, &reply, &error) && (reply || error)) {
            std::free(reply);
            std::free(error);
            return true;
        }
        if (xcb_connection_has_error(c))
            return true;
        if (deadline.hasExpired())
            return false;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 5);
    }
}

} // namespace

void TargetProcess::pause()
{
    if (m_process.state() == QProcess::NotRunning || m_paused)
        return;
    const pid_t pid = pid_t(m_process.processId());
    // A toolkit stopped while it holds the X server grabbed would keep every
    // other client, this test's input among them, waiting for good: stop it
    // again until the server still answers with it stopped.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    for (int attempt = 0; attempt < 50; ++attempt) {
        ::kill(pid, SIGSTOP);
        if (xcb_connection_has_error(c))
            break;
        const unsigned int sequence = xcb_get_input_focus(c).sequence;
        xcb_flush(c);
        if (replyCame(c, sequence, 500))
            break;
        ::kill(pid, SIGCONT);
        replyCame(c, sequence, patienceMs);
        QThread::msleep(20);
    }
    xcb_disconnect(c);
    m_paused = true;
}

void TargetProcess::resume()
{
    if (m_paused) {
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_paused = false;
    }
}

} // namespace tavelrow::live
