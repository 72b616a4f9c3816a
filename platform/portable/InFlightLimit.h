#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavelrow {

// Pieces of work in flight, held to a limit across threads: whoever starts
// one waits for room first, and each piece gives its place back when it
// ends, on whatever thread that is. Pictures waiting to be encoded are held
// to it, so memory stays bounded however fast the clicks come.
class InFlightLimit {
public:
    explicit InFlightLimit(int limit);

    // Waits until fewer than the limit are in flight, at most `patience`,
    // and takes a place. Past that the place is taken all the same (work
    // that stalls must not stop everything else for good) and the answer is
    // false.
    bool acquire(std::chrono::milliseconds patience);
    void release();

    int inFlight() const;

private:
    const int m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_inFlight = 0;
};

} // namespace tavelrow
