/*
 * Backs CPrefaultedArray's memory. Room is taken as private anonymous mappings rounded up to whole
 * pages and released with the same rounding. Pages are made present in one CMemoryPages request
 * or, when that returns false, by touching each page.
 */
#include "playback/PrefaultedArray.h"

#include "platform/MemoryPages.h"

#include <sys/mman.h>

namespace PrefaultedMemory {

std::size_t PageBytes(std::size_t bytes)
{
    const std::size_t page = CMemoryPages::PageSize();
    // Rounds up to a page multiple: with 4096-byte pages, 5000 bytes gives (5000 + 4095) / 4096 *
    // 4096 = 8192.
    return (bytes + page - 1) / page * page;
}

void* Map(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* memory = mmap(nullptr, PageBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

void Unmap(void* memory, std::size_t bytes)
{
    if (memory)
        munmap(memory, PageBytes(bytes));
}

void MakePresent(void* memory, std::size_t bytes)
{
    if (bytes == 0)
        return;
    if (CMemoryPages::MakePresent(memory, bytes))
        return;
    // A kernel without it (before 5.14): the pages are touched one by one, as the appends would.
    auto* bytesAt = static_cast<volatile char*>(memory);
    for (std::size_t at = 0; at < bytes; at += CMemoryPages::PageSize())
        bytesAt[at] = bytesAt[at];
}

} // namespace PrefaultedMemory
