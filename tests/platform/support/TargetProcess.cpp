#include "TargetProcess.h"

#include "LiveSession.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <csignal>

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
    m_process.start(toolkit == Toolkit::gtk ? QStringLiteral(TAVELROW_GTK_TEST_TARGET)
                                           : QStringLiteral(TAVELROW_TEST_TARGET),
                   arguments);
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

std::optional<QJsonObject> TargetProcess::waitEvent(const QString &event, int timeoutMs)
{
    std::optional<QJsonObject> found;
    waitUntil(
        [&] {
            m_process.waitForReadyRead(0);
            readLines();
            for (qsizetype i = 0; i < m_lines.size(); ++i) {
                if (m_lines[i].value("event").toString() == event) {
                    found = m_lines.takeAt(i);
                    return true;
                }
            }
            return m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (found && found->contains("widgets"))
        takeGeometry(*found);
    return found;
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

void TargetProcess::pause()
{
    if (m_process.state() != QProcess::NotRunning && !m_paused) {
        ::kill(pid_t(m_process.processId()), SIGSTOP);
        m_paused = true;
    }
}

void TargetProcess::resume()
{
    if (m_paused) {
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_paused = false;
    }
}

} // namespace tavelrow::live
