#include "platform/MemoryPages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

std::size_t CMemoryPages::PageSize()
{
    static const auto pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
    return pageSize;
}

bool CMemoryPages::MakePresent(void* data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    return size == 0 || ::madvise(data, size, MADV_POPULATE_WRITE) == 0;
#else
    (void)data;
    return size == 0;
#endif
}

void CMemoryPages::PrepareForWriting(void* data, std::size_t size)
{
    const auto pageSize = std::uintptr_t(PageSize());
    if (pageSize == 0 || size < 2 * pageSize)
        return;
    // Only the pages the block covers whole: the ones at its ends may hold other allocations.
    const auto begin = (std::uintptr_t(data) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (std::uintptr_t(data) + size) & ~(pageSize - 1);
    if (end > begin)
        MakePresent(reinterpret_cast<void*>(begin), end - begin); // a hint: failure is harmless
}
