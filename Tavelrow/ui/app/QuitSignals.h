#pragma once

#include <QObject>

class QSocketNotifier;

namespace tavelrow {

// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread, so a
// program told to end by the session or a terminal still runs its quit work.
// The handler only writes a byte into a pipe that the event loop reads.
// One instance at a time.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    // The number of the signal that arrived.
    void quitRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavelrow
