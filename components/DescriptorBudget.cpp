/*
 * Keeps one process-wide count of reserved media-file slots against a capacity taken from the soft
 * open-file limit; Reserve and Release change the count under a mutex.
 */
#include "components/DescriptorBudget.h"

#include <algorithm>
#include <sys/resource.h>

CDescriptorBudget& CDescriptorBudget::Shared()
{
    static CDescriptorBudget budget([] {
        rlimit limit{};
        // A limit that cannot be read or is unlimited counts as 1,024.
        const long long soft =
            ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? (long long)limit.rlim_cur : 1024;
        return CapacityForLimit(soft);
    }());
    return budget;
}

int CDescriptorBudget::CapacityForLimit(long long openFileLimit)
{
    // For example 1,024 gives 256, 40 gives 10 raised to 16, and 100,000 gives 25,000 cut to
    // 4,096.
    return int(std::clamp<long long>(openFileLimit / 4, 16, 4096));
}

CDescriptorBudget::CDescriptorBudget(int capacity) : m_nCapacity(std::max(capacity, 1)) {}

int CDescriptorBudget::Available() const
{
    std::lock_guard lock(m_mutex);
    return std::max(m_nCapacity - m_nReserved, 0);
}

int CDescriptorBudget::Reserve(int wanted, int least)
{
    std::lock_guard lock(m_mutex);
    // least wins over what is left: with capacity 16 and 16 reserved, Reserve(8) still grants 1,
    // so reservations can exceed capacity and Available then reports 0.
    const int granted = std::max(std::max(least, 0), std::min(wanted, m_nCapacity - m_nReserved));
    m_nReserved += granted;
    return granted;
}

void CDescriptorBudget::Release(int slots)
{
    std::lock_guard lock(m_mutex);
    // Releasing more than is reserved stops the count at 0.
    m_nReserved = std::max(m_nReserved - slots, 0);
}
