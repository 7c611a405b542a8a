/*
 * Hands out room from a spent QByteArray by first fit: m_placed keeps the live lists sorted by
 * offset, do_allocate walks the gaps between them and the tail, and do_deallocate removes the
 * matching entry so its gap serves later requests. Requests that fit nowhere, and pointers outside
 * the block, go to the upstream resource. Under AddressSanitizer free room stays poisoned and kGap
 * spare bytes follow each list.
 */
#include "platform/ReusedBlock.h"

#include <algorithm>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define STROVANDER_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define STROVANDER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
// A list read or written past its end is caught as it would be on the heap.
constexpr std::size_t kGap = 32;
#else
#define STROVANDER_POISON(p, n) ((void)(p), (void)(n))
#define STROVANDER_UNPOISON(p, n) ((void)(p), (void)(n))
constexpr std::size_t kGap = 0;
#endif

CReusedBlock::CReusedBlock(QByteArray spent, std::pmr::memory_resource* upstream)
    : m_block(std::move(spent)), m_upstream(upstream)
{
    if (!m_block.isEmpty()) {
        m_base = m_block.data(); // its only holder from here on (a shared block is copied first)
        m_size = std::size_t(m_block.size());
        STROVANDER_POISON(m_base, m_size);
    }
}

CReusedBlock::~CReusedBlock()
{
    if (m_base)
        STROVANDER_UNPOISON(m_base, m_size);
}

bool CReusedBlock::Holds(const void* p) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto base = reinterpret_cast<std::uintptr_t>(m_base);
    // Compared as integers so a pointer from any other allocation can be tested; a null base, an
    // empty block, holds nothing.
    return m_base && at >= base && at < base + m_size;
}

void* CReusedBlock::do_allocate(std::size_t bytes, std::size_t alignment)
{
    // A zero-byte request still takes one byte, so each list gets its own offset that
    // do_deallocate can find.
    const std::size_t size = std::max<std::size_t>(bytes, 1);
    const auto base = reinterpret_cast<std::uintptr_t>(m_base);
    // The gaps between the lists in place, in the block's order, and the stretch after the last.
    std::size_t from = 0;
    for (std::size_t i = 0; i <= m_placed.size(); ++i) {
        const std::size_t to = i < m_placed.size() ? m_placed[i].offset : m_size;
        // Rounds the address of base plus from up to the alignment, a power of two as
        // memory_resource requires; e.g. base 0x1004, from 0, alignment 16 gives start 12.
        const std::size_t start = std::size_t(((base + from + alignment - 1) & ~std::uintptr_t(alignment - 1)) - base);
        // Padding can carry start past to in a small gap; that test comes first so the unsigned
        // subtraction never wraps.
        if (start <= to && to - start >= size + kGap) {
            m_placed.insert(m_placed.begin() + std::ptrdiff_t(i), Placed{start, size});
            STROVANDER_UNPOISON(m_base + start, size);
            return m_base + start;
        }
        if (i < m_placed.size())
            from = m_placed[i].offset + m_placed[i].size + kGap;
    }
    return m_upstream->allocate(bytes, alignment);
}

void CReusedBlock::do_deallocate(void* p, std::size_t bytes, std::size_t alignment)
{
    if (!Holds(p)) {
        m_upstream->deallocate(p, bytes, alignment);
        return;
    }
    const auto offset = std::size_t(static_cast<char*>(p) - m_base);
    const auto found = std::lower_bound(m_placed.begin(), m_placed.end(), offset,
                                        [](const Placed& placed, std::size_t at) { return placed.offset < at; });
    // A pointer inside the block that starts no placed list matches nothing and is left alone.
    if (found != m_placed.end() && found->offset == offset) {
        STROVANDER_POISON(m_base + offset, found->size);
        m_placed.erase(found);
    }
}
