#pragma once
// A few threads kept for the process that help the calling thread through the items of one job:
// the undo snapshot's comparison of a large project's tracks, the partial restore's clearing of
// the save numbers of the clips that stay, and an open's look-up of a large collection's files.
//
// Items are claimed one at a time, so tracks of uneven length spread themselves. The caller works
// too and returns only when every item is done and no worker still holds the job; a worker never
// waits on the caller. One job at a time: a second caller is told so and works alone. Made on first
// use; its threads end with the process.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include <QtGlobal>

class CUndoCapturePool
{
public:
    // Below this many clips a job is done on the calling thread: waking the workers would cost more
    // than it saves.
    static constexpr std::size_t kParallelClips = 16384;

    static CUndoCapturePool& Get();

    CUndoCapturePool(const CUndoCapturePool&) = delete;
    CUndoCapturePool& operator=(const CUndoCapturePool&) = delete;
    ~CUndoCapturePool();

    bool HasWorkers() const { return !m_workers.empty(); }

    // False, with nothing run, when another caller holds the pool (the caller then works alone).
    // work(i) must not throw.
    template <typename Work>
    bool Run(std::size_t count, const Work& work)
    {
        std::unique_lock running(m_runMutex, std::try_to_lock);
        if (!running.owns_lock())
            return false;
        Job job;
        job.count = count;
        job.context = &work;
        job.call = [](const void* context, std::size_t i) { (*static_cast<const Work*>(context))(i); };
        RunJob(job);
        return true;
    }

    // Runs work(i) for every i below count: on the pool when there is enough to share (clips of
    // kParallelClips or more over two items or more) and the pool is free, on the calling thread
    // otherwise. work(i) must not throw.
    template <typename Work>
    static void ForEach(std::size_t count, std::size_t clips, const Work& work)
    {
        if (clips >= kParallelClips && count > 1) {
            CUndoCapturePool& pool = Get();
            if (pool.HasWorkers() && pool.Run(count, work))
                return;
        }
        for (std::size_t i = 0; i < count; ++i)
            work(i);
    }

private:
    struct Job
    {
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        const void* context = nullptr;
        void (*call)(const void*, std::size_t) = nullptr;
    };

    CUndoCapturePool();
    void RunJob(Job& job);
    static void Drain(Job& job);
    void Serve();

    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Job* m_pJob = nullptr;
    quint64 m_nGeneration = 0;
    int m_nBusy = 0;
    bool m_bStop = false;
    std::vector<std::thread> m_workers;
};
