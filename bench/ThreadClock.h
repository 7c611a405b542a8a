#pragma once
// The calling thread's own CPU time so far, in seconds: the user-interface thread's share of the
// work measured, whatever else the machine runs meanwhile.
#include <ctime>

inline double ThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
