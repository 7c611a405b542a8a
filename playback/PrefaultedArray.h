#pragma once
// A growing array of plain records (trivially copyable) whose memory is made present ahead of the
// writes, a stretch of pages at a time, so that an append on the user-interface thread never waits
// on the first touch of a page: a fault a page costs tens to hundreds of microseconds on the
// machines we measure on, a stretch asked of the kernel at once about a microsecond a page.
//
// The room is set by Reset (a mapping of its own, kept while it is large enough, its pages present
// from then on, so a later round over the same room touches nothing new); Append never grows it, and
// appending past the room is the caller's fault. The records are not kept across a Reset.
#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>

namespace PrefaultedMemory {
// Page-aligned, zeroed memory of at least that many bytes (rounded up to whole pages, which
// PageBytes rounds to); throws std::bad_alloc when there is none.
void* Map(std::size_t bytes);
void Unmap(void* memory, std::size_t bytes);
std::size_t PageBytes(std::size_t bytes);
// Makes [memory, memory + bytes) present and writable in one request to the kernel (each page
// touched instead where the kernel cannot).
void MakePresent(void* memory, std::size_t bytes);
} // namespace PrefaultedMemory

template <typename T>
class CPrefaultedArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // What is made present beyond the last record when an append reaches the end of the present
    // part: 64 KB, one request to the kernel for many appends.
    static constexpr std::size_t kStretchBytes = 64 * 1024;

    CPrefaultedArray() = default;
    ~CPrefaultedArray() { PrefaultedMemory::Unmap(m_data, m_roomBytes); }
    CPrefaultedArray(const CPrefaultedArray&) = delete;
    CPrefaultedArray& operator=(const CPrefaultedArray&) = delete;

    // Empty, with room for at least count records.
    void Reset(std::size_t count)
    {
        m_size = 0;
        const std::size_t bytes = PrefaultedMemory::PageBytes(count * sizeof(T));
        if (bytes <= m_roomBytes)
            return;
        PrefaultedMemory::Unmap(m_data, m_roomBytes);
        m_data = nullptr;
        m_roomBytes = 0;
        m_presentBytes = 0;
        m_data = static_cast<T*>(PrefaultedMemory::Map(bytes));
        m_roomBytes = bytes;
    }

    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    const T* Data() const { return m_data; }
    T* Data() { return m_data; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& operator[](std::size_t i) { return m_data[i]; }

    void Append(const T& value)
    {
        const std::size_t end = (m_size + 1) * sizeof(T);
        assert(end <= m_roomBytes);
        if (end > m_presentBytes)
            MakeMorePresent(end);
        new (m_data + m_size) T(value);
        ++m_size;
    }

private:
    void MakeMorePresent(std::size_t end)
    {
        std::size_t to = PrefaultedMemory::PageBytes(end + kStretchBytes);
        if (to > m_roomBytes)
            to = m_roomBytes;
        PrefaultedMemory::MakePresent(reinterpret_cast<char*>(m_data) + m_presentBytes, to - m_presentBytes);
        m_presentBytes = to;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_roomBytes = 0;    // whole pages
    std::size_t m_presentBytes = 0; // the pages made present, from the start
};
