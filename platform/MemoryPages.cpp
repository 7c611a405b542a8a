#include "platform/MemoryPages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t kHugePageSize = std::uintptr_t(2) << 20;

// The whole pages of that size within [data, data + size): [begin, end), empty when none.
void WholePages(const void* data, std::size_t size, std::uintptr_t pageSize, std::uintptr_t& begin, std::uintptr_t& end)
{
    begin = (std::uintptr_t(data) + pageSize - 1) & ~(pageSize - 1);
    end = (std::uintptr_t(data) + size) & ~(pageSize - 1);
    if (end < begin)
        end = begin;
}

} // namespace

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
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    WholePages(data, size, pageSize, begin, end);
    if (end == begin)
        return;
#ifdef MADV_HUGEPAGE
    // A hint: where the system keeps no huge pages, or none is free, the pages stay small.
    std::uintptr_t hugeBegin = 0;
    std::uintptr_t hugeEnd = 0;
    WholePages(data, size, kHugePageSize, hugeBegin, hugeEnd);
    if (hugeEnd > hugeBegin)
        ::madvise(reinterpret_cast<void*>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
#endif
    MakePresent(reinterpret_cast<void*>(begin), end - begin); // a hint: failure is harmless
}
