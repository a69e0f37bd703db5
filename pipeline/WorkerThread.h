#pragma once
// Work done in the order given on a thread of its own. What waits is bounded by its weight (what
// the work holds, in the caller's units) and by its count, so that a faster caller waits.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class WorkerThread {
public:
    // iMaxWeight: the weight of the work queued or under way at most (a heavier piece goes on
    // its own); maxWaiting: pieces waiting at most.
    WorkerThread(int iMaxWeight, size_t maxWaiting);
    // Stops once the piece under way is done; what still waits is dropped.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Waits for room, then queues the work. Once a piece has thrown, no more work is done and
    // this and Flush throw what it threw.
    void Put(std::function<void()> work, int iWeight = 0);
    // Waits until all the work queued is done.
    void Flush();

private:
    void Run();

    const int m_iMaxWeight;
    const size_t m_maxWaiting;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<std::function<void()>, int>> m_waiting;
    int m_iWeight = 0; // of the work waiting or under way
    bool m_bBusy = false;
    bool m_bStop = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: it starts once the rest is there
};
