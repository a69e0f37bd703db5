/*
 * Runs queued pieces of work in turn on one thread and holds callers back while too much is
 * queued. Put adds a piece, Run takes it out and works with the mutex released, and Flush waits
 * for the last one. An exception from a piece ends the thread and reaches the callers of Put and
 * Flush.
 */
#include "pipeline/WorkerThread.h"

WorkerThread::WorkerThread(int iMaxWeight, size_t maxWaiting)
    : m_iMaxWeight(iMaxWeight), m_maxWaiting(maxWaiting), m_thread([this] { Run(); })
{
}

WorkerThread::~WorkerThread()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void WorkerThread::Put(std::function<void()> work, int iWeight)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // With a limit of 10 and 7 in use, a weight of 4 waits until at most 6 is in use; a weight of
    // 12 waits for 0.
    m_changed.wait(lock, [&] {
        return m_failure ||
            (m_waiting.size() < m_maxWaiting && (m_iWeight == 0 || m_iWeight + iWeight <= m_iMaxWeight));
    });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_iWeight += iWeight;
    m_waiting.emplace_back(std::move(work), iWeight);
    lock.unlock();
    m_changed.notify_all();
}

void WorkerThread::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The piece under way has already left the queue, so an empty queue alone is not enough.
    m_changed.wait(lock, [&] { return m_failure || (m_waiting.empty() && !m_bBusy); });
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void WorkerThread::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return m_bStop || !m_waiting.empty(); });
        if (m_bStop)
            return;
        std::function<void()> work = std::move(m_waiting.front().first);
        const int iWeight = m_waiting.front().second;
        m_waiting.pop_front();
        m_bBusy = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // What the work holds goes before its weight is given back.
        work = nullptr;
        lock.lock();
        m_bBusy = false;
        m_iWeight -= iWeight;
        if (failure) {
            m_failure = failure;
            m_waiting.clear();
            m_iWeight = 0;
        }
        m_changed.notify_all();
        if (m_failure)
            return;
    }
}
