#pragma once
// A limit on the size of every file the test process writes, for as long as it lives: a write
// beyond it fails with EFBIG as on a full disk (SIGXFSZ is ignored meanwhile, so that the write
// fails instead of ending the process). It works for root as well.
#include <csignal>

#include <sys/resource.h>

class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_saved = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        m_active = m_saved && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~CFileSizeLimit()
    {
        if (m_saved)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

    bool Active() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_saved = false;
    bool m_active = false;
    void (*m_previousHandler)(int) = SIG_DFL;
};
