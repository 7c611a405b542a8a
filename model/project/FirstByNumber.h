#pragma once
// The first object (in the order given) with each number, found by number: how a project read
// binds its records to the sources, clips and partners they name.
//
// Built once from (number, object) pairs. When the numbers lie close together, as a file numbers
// its records, the lookup is a table indexed by number; otherwise the pairs are sorted by number and
// searched. Find gives nullptr for a number that no object has. Holds only observing pointers. Its
// lists take their room where the given pairs have theirs (their memory resource).
#include <QtGlobal>

#include <algorithm>
#include <memory_resource>
#include <utility>
#include <vector>

template <typename T>
class CFirstByNumber
{
public:
    explicit CFirstByNumber(std::pmr::vector<std::pair<qint32, T*>> numbered)
        : m_table(numbered.get_allocator()), m_sorted(numbered.get_allocator())
    {
        if (numbered.empty())
            return;
        const auto [low, high] = std::minmax_element(numbered.begin(), numbered.end(),
                                                     [](const auto& a, const auto& b) { return a.first < b.first; });
        m_nLowest = low->first;
        const qint64 span = qint64(high->first) - m_nLowest + 1;
        if (span <= 4 * qint64(numbered.size()) + 64) {
            m_table.assign(std::size_t(span), nullptr);
            for (const auto& [number, object] : numbered) {
                T*& slot = m_table[std::size_t(number - m_nLowest)];
                if (!slot)
                    slot = object;
            }
        } else {
            m_sorted = std::move(numbered);
            std::stable_sort(m_sorted.begin(), m_sorted.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }

    T* Find(qint32 number) const
    {
        if (!m_table.empty()) {
            const qint64 at = qint64(number) - m_nLowest;
            return at < 0 || at >= qint64(m_table.size()) ? nullptr : m_table[std::size_t(at)];
        }
        const auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), number,
                                            [](const auto& pair, qint32 n) { return pair.first < n; });
        return found != m_sorted.end() && found->first == number ? found->second : nullptr;
    }

private:
    qint64 m_nLowest = 0;
    std::pmr::vector<T*> m_table;                    // dense numbers: the object at number - lowest
    std::pmr::vector<std::pair<qint32, T*>> m_sorted; // otherwise
};
