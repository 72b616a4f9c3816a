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
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(toolkit == Toolkit::gtk ? QStringLiteral(TAVELROW_GTK_TEST_TARGET)
                                           : QStringLiteral(TAVELROW_TEST_TARGET),
                   arguments);
}

TargetProcess::~TargetProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    resume();
    process_.closeWriteChannel(); // the target quits when its input ends
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void TargetProcess::readLines()
{
    buffer_.append(process_.readAllStandardOutput());
    int end;
    while ((end = buffer_.indexOf('\n')) >= 0) {
        const QJsonObject object = QJsonDocument::fromJson(buffer_.left(end)).object();
        buffer_.remove(0, end + 1);
        if (!object.isEmpty())
            lines_.append(object);
    }
}

std::optional<QJsonObject> TargetProcess::waitEvent(const QString &event, int timeoutMs)
{
    std::optional<QJsonObject> found;
    waitUntil(
        [&] {
            process_.waitForReadyRead(0);
            readLines();
            for (qsizetype i = 0; i < lines_.size(); ++i) {
                if (lines_[i].value("event").toString() == event) {
                    found = lines_.takeAt(i);
                    return true;
                }
            }
            return process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (found && found->contains("widgets"))
        takeGeometry(*found);
    return found;
}

bool TargetProcess::waitShown(int timeoutMs)
{
    if (!process_.waitForStarted(timeoutMs))
        return false;
    return waitEvent("shown", timeoutMs).has_value();
}

void TargetProcess::takeGeometry(const QJsonObject &object)
{
    geometry_ = object;
}

qint64 TargetProcess::pid() const
{
    return process_.processId();
}

QString TargetProcess::title() const
{
    return geometry_.value("title").toString();
}

QRect TargetProcess::window() const
{
    return rectFrom(geometry_.value("window"));
}

QRect TargetProcess::frame() const
{
    return rectFrom(geometry_.value("frame"));
}

QRect TargetProcess::widget(const QString &name) const
{
    return rectFrom(geometry_.value("widgets").toObject().value(name));
}

void TargetProcess::send(const QString &command)
{
    process_.write(command.toUtf8() + '\n');
    process_.waitForBytesWritten(1000);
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
    if (process_.state() != QProcess::NotRunning && !paused_) {
        ::kill(pid_t(process_.processId()), SIGSTOP);
        paused_ = true;
    }
}

void TargetProcess::resume()
{
    if (paused_) {
        ::kill(pid_t(process_.processId()), SIGCONT);
        paused_ = false;
    }
}

} // namespace tavelrow::live
