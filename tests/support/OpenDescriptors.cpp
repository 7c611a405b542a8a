/*
 * Counts open descriptors by listing /proc/self/fd, and lowers the soft open-file limit for a
 * scope, restoring the saved limit only when lowering succeeded.
 */
#include "tests/support/OpenDescriptors.h"

#include <dirent.h>

#include <algorithm>

namespace OpenDescriptors {

int Count()
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Skips the "." and ".." entries.
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(dir);
    // The directory stream holds a descriptor that the listing includes, so four entries give 3.
    return count - 1; // the listing's own
}

CScopedLimit::CScopedLimit(rlim_t limit)
{
    if (::getrlimit(RLIMIT_NOFILE, &m_previous) != 0)
        return;
    rlimit lowered = m_previous;
    // A soft limit above the hard limit would make setrlimit fail.
    lowered.rlim_cur = std::min(limit, m_previous.rlim_max);
    m_bSet = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

CScopedLimit::~CScopedLimit()
{
    if (m_bSet)
        ::setrlimit(RLIMIT_NOFILE, &m_previous);
}

} // namespace OpenDescriptors
