#pragma once

#include <functional>

class QThreadPool;

namespace tavelrow::SharedWork {

// Runs work(0) .. work(count - 1), each exactly once, and returns when all
// have finished. The calling thread takes part; threads of the pool help
// only when they are idle at the moment of the call, so a busy machine
// (or a pool already full of other work) gets the work done on the caller
// alone instead of queueing it behind others. The pool's size is the
// bound: nothing here starts threads of its own. The global pool when
// none is given.
void run(int count, const std::function<void(int)> &work, QThreadPool *pool = nullptr);

} // namespace tavelrow::SharedWork
