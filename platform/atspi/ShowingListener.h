#pragma once

#include "platform/portable/ShownElementLog.h"

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <memory>

class QDBusMessage;

namespace tavelrow {

class PopupReader;

// The listening end of ShowingWatcher: lives on the watcher's thread, where
// the accessibility bus's words are taken in the order they came. Its log
// and its answers are read from the GUI thread under its lock.
class ShowingListener : public QObject {
    Q_OBJECT
public:
    // `popups`, when given, hears every element that comes and goes.
    explicit ShowingListener(std::shared_ptr<PopupReader> popups = nullptr);
    ~ShowingListener() override;

    // On the listener's thread: connects and asks applications to tell.
    void start();
    // On the listener's thread: drops the connection, which also tells the
    // registry that nobody listens here any more.
    void stop();

    // Any thread.
    std::optional<qint64> shownAt(const QByteArray &bus, const QByteArray &path) const;
    // On the listener's thread: asks the application to answer; the answer
    // raises `answered` to `request` once everything it sent before has been
    // taken in.
    void askToAnswer(const QByteArray &bus, quint64 request);
    // Any thread: waits until the answer to `request` came, or the time ran
    // out, or the application could not be asked.
    bool waitForAnswer(quint64 request, int timeoutMs);
    quint64 nextRequest();

private Q_SLOTS:
    void heard(const QDBusMessage &message);

private:
    void answerCame(quint64 request);

    QDBusConnection m_connection{QString()};
    QString m_connectionName;
    bool m_connected = false;

    mutable QMutex m_lock;
    QWaitCondition m_answer;
    ShownElementLog m_log;
    quint64 m_requests = 0;
    quint64 m_answered = 0;
    std::shared_ptr<PopupReader> m_popups;
};

} // namespace tavelrow
