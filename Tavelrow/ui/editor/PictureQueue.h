#pragma once

#include <QFuture>
#include <QImage>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
#include <optional>

// Where the editor reads pictures too large to read as it paints. One
// picture at a time: a picture being decoded holds all its pixels, so
// reading several side by side would take that much memory several times
// over. The step shown in full goes before thumbnails waiting their turn.
namespace tavelrow::PictureQueue {

using Job = std::function<std::optional<QImage>()>;

enum class Turn { thumbnail = 0, stepPicture = 1 };

// The one thread of the queue (also for tests that hold it up).
QThreadPool &pool();

// Runs the job on the queue's thread; its result comes back through the
// future, to be taken up with QFuture::then on the window's thread.
inline QFuture<std::optional<QImage>> read(Job job, Turn turn)
{
    return QtConcurrent::task(std::move(job))
        .onThreadPool(pool())
        .withPriority(int(turn))
        .spawn();
}

} // namespace tavelrow::PictureQueue
