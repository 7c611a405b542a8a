/*
 * Keeps a singleton pool of helper threads. RunJob publishes one job and bumps the generation; the
 * caller and the workers claim its items through Drain, and the job is withdrawn only once the
 * busy count is zero.
 */
#include "model/project/UndoCapturePool.h"

#include <algorithm>

CUndoCapturePool& CUndoCapturePool::Get()
{
    static CUndoCapturePool pool;
    return pool;
}

CUndoCapturePool::CUndoCapturePool()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core for the caller and caps helpers at three: 8 cores give 3, 2 give 1, and 1
    // core or an unknown count (0) gives none.
    const unsigned workers = cores > 1 ? std::min(cores - 1, 3u) : 0u;
    try {
        for (unsigned w = 0; w < workers; ++w)
            m_workers.emplace_back([this] { Serve(); });
    } catch (...) {
        // Fewer helpers (or none) still give the same result.
    }
}

CUndoCapturePool::~CUndoCapturePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void CUndoCapturePool::RunJob(Job& job)
{
    {
        std::lock_guard lock(m_mutex);
        m_pJob = &job;
        ++m_nGeneration;
    }
    m_wake.notify_all();
    Drain(job);
    std::unique_lock lock(m_mutex);
    // Once no worker holds the job and it is withdrawn, none can take it up late.
    m_idle.wait(lock, [this] { return m_nBusy == 0; });
    m_pJob = nullptr;
}

void CUndoCapturePool::Drain(Job& job)
{
    for (std::size_t i = job.next.fetch_add(1, std::memory_order_relaxed); i < job.count;
         i = job.next.fetch_add(1, std::memory_order_relaxed))
        job.call(job.context, i);
}

void CUndoCapturePool::Serve()
{
    quint64 seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // m_pJob stays set until the caller withdraws it, so the generation check keeps a worker
        // that has finished from taking up the same job again.
        m_wake.wait(lock, [&] { return m_bStop || (m_pJob && m_nGeneration != seen); });
        if (m_bStop)
            return;
        seen = m_nGeneration;
        Job* job = m_pJob;
        ++m_nBusy;
        lock.unlock();
        Drain(*job);
        lock.lock();
        if (--m_nBusy == 0)
            m_idle.notify_all();
    }
}
