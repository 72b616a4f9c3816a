#pragma once

// A named pipe where a program expects one of its files, and a guard for
// readers that might wait on it for ever.

#include <QFile>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs the call on a worker thread and tells whether it came back on its own.
// A reader that opened the pipe waits for a writer that never comes; after a
// long grace the guard plays that writer for a moment (opens the write end
// and closes it at once), so the reader sees an empty pipe and returns, and a
// faulty reader fails its test instead of hanging the run. The grace is no
// measure of speed: a sound reader does not wait at all.
template <typename Call>
bool returnsWithoutWaitingOn(const QString &fifo, Call call)
{
    auto done = std::async(std::launch::async, std::move(call));
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const QByteArray native = QFile::encodeName(fifo);
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    done.get();
    return false;
}

} // namespace testsupport
