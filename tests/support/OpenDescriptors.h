#pragma once
// The process's open file descriptors, as /proc/self/fd lists them, and a lower limit on them for
// the length of a test.
#include <sys/resource.h>

namespace OpenDescriptors {

// Descriptors open now (the one used to list them not counted).
int Count();

// Lowers the soft limit on open files to limit (never above the hard limit) and puts the old one
// back when it goes.
class CScopedLimit
{
public:
    explicit CScopedLimit(rlim_t limit);
    ~CScopedLimit();
    CScopedLimit(const CScopedLimit&) = delete;
    CScopedLimit& operator=(const CScopedLimit&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_previous{};
    bool m_bSet = false;
};

} // namespace OpenDescriptors
