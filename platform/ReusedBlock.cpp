#include "platform/ReusedBlock.h"

#include <algorithm>
#include <cstdint>

CReusedBlock::CReusedBlock(QByteArray spent, std::pmr::memory_resource* upstream)
    : m_block(std::move(spent)), m_upstream(upstream)
{
    if (!m_block.isEmpty()) {
        m_base = m_block.data(); // the only holder: no copy is made
        m_size = std::size_t(m_block.size());
    }
}

CReusedBlock::~CReusedBlock() = default;

bool CReusedBlock::Holds(const void* p) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto base = reinterpret_cast<std::uintptr_t>(m_base);
    return m_base && at >= base && at < base + m_size;
}

void* CReusedBlock::do_allocate(std::size_t bytes, std::size_t alignment)
{
    const std::size_t size = std::max<std::size_t>(bytes, 1);
    const auto base = reinterpret_cast<std::uintptr_t>(m_base);
    // The gaps between the lists in place, in the block's order, and the stretch after the last.
    std::size_t from = 0;
    for (std::size_t i = 0; i <= m_placed.size(); ++i) {
        const std::size_t to = i < m_placed.size() ? m_placed[i].offset : m_size;
        const std::size_t start = std::size_t(((base + from + alignment - 1) & ~std::uintptr_t(alignment - 1)) - base);
        if (start <= to && to - start >= size) {
            m_placed.insert(m_placed.begin() + std::ptrdiff_t(i), Placed{start, size});
            return m_base + start;
        }
        if (i < m_placed.size())
            from = m_placed[i].offset + m_placed[i].size;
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
    if (found != m_placed.end() && found->offset == offset)
        m_placed.erase(found);
}
