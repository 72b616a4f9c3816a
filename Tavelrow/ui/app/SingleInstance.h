#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tavelrow {

class SingleInstanceLock;

// One running program per user and data folder. The first launch holds a
// lock file and listens on a local socket; a later launch finds the lock
// taken, asks the running one to show its window, and ends, so two
// processes never write the same files.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        first, // this process runs the program
        handedOver, // the running one was asked to show its window
        failed, // another one runs but did not answer
        refused, // the folder is not one only this user can write
        unusable, // the lock or socket path holds what cannot serve as one
    };

    // `key` names the lock and the socket inside `folder`, which must be a
    // folder only this user can write (it is created so when missing);
    // claim() refuses any other, where another user could have planted a
    // lock that stops the program.
    SingleInstance(const QString &folder, const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The lock and socket for this program and its data folder, in the
    // user's runtime folder; without one, in a folder of this user's own in
    // the temporary folder.
    static std::unique_ptr<SingleInstance> forDataFolder(const QString &dataFolder,
                                                         QObject *parent = nullptr);

    // Takes the lock or hands over; waits at most `timeoutMs` for a running
    // instance that is still starting up.
    Outcome claim(int timeoutMs = 5000);

    QString lockPath() const;
    QString socketPath() const;
    // Why claim() refused the folder or found the lock or the socket
    // unusable: "<path>: <what is wrong>".
    QString problem() const { return m_problem; }
    // After an unusable outcome, what is in the way and why: "its lock is
    // in the way. " or "its socket is in the way. " before problem().
    QString inTheWay() const;

signals:
    // A later launch asked for the window.
    void activationRequested();

private:
    Outcome listen();
    void admit(QLocalSocket *socket);
    void answer(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    bool askRunningInstance(int timeoutMs);

    QString m_folder;
    QString m_key;
    QString m_problem;
    bool m_socketInTheWay = false;
    std::unique_ptr<SingleInstanceLock> m_lock;
    QLocalServer *m_server = nullptr;
    // The connections being listened to, oldest first.
    QList<QPointer<QLocalSocket>> m_callers;
};

} // namespace tavelrow
