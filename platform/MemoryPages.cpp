#include "platform/MemoryPages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void CMemoryPages::PrepareForWriting(void* data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    static const auto pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    if (pageSize == 0 || size < 2 * pageSize)
        return;
    // Only the pages the block covers whole: the ones at its ends may hold other allocations.
    const auto begin = (std::uintptr_t(data) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (std::uintptr_t(data) + size) & ~(pageSize - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // a hint: failure is harmless
#else
    (void)data;
    (void)size;
#endif
}
