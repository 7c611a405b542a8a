#pragma once
// A hash table for the loops that look something up once per clip: open addressing with linear
// probing, at most half full, so a look-up is one multiply and, nearly always, one slot. The
// standard unordered map costs a division and a node visit each time.
//
// Traits give the key's hash (all 64 bits mixed; the table takes the top bits) and the key that
// marks an empty slot, which is never stored.
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <typename Key, typename Value, typename Traits>
class CFlatTable
{
public:
    // The value of the key; null when the table does not hold it.
    Value* Find(const Key& key)
    {
        if (key == Traits::Empty() || m_slots.empty())
            return nullptr;
        Slot& slot = m_slots[SlotOf(key)];
        return slot.key == key ? &slot.value : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<CFlatTable*>(this)->Find(key); }

    // The value of the key, made (value-initialised) when the table did not hold it. The key is
    // not the empty one. References into the table hold until the next insertion.
    Value& operator[](const Key& key)
    {
        if (2 * (m_nCount + 1) > m_slots.size())
            Grow();
        Slot& slot = m_slots[SlotOf(key)];
        if (slot.key != key) {
            slot.key = key;
            slot.value = Value();
            ++m_nCount;
        }
        return slot.value;
    }

    // False when the table did not hold the key.
    bool Erase(const Key& key)
    {
        if (key == Traits::Empty() || m_slots.empty())
            return false;
        std::size_t hole = SlotOf(key);
        if (m_slots[hole].key != key)
            return false;
        m_slots[hole] = Slot();
        --m_nCount;
        // Entries after the hole that could not sit in their own slot move back into it, so that
        // every search still meets its key before an empty slot.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = (hole + 1) & mask; m_slots[i].key != Traits::Empty(); i = (i + 1) & mask) {
            const std::size_t home = HomeOf(m_slots[i].key);
            // Whether home lies cyclically in (hole, i]: then the entry stays where it is.
            const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (!stays) {
                m_slots[hole] = std::move(m_slots[i]);
                m_slots[i] = Slot();
                hole = i;
            }
        }
        return true;
    }

    void Clear()
    {
        m_slots.clear();
        m_nCount = 0;
        m_nBits = 0;
    }
    // Empties the table and keeps its slots: a table emptied often does not grow again each time,
    // nor touch fresh memory.
    void ClearKeepingRoom()
    {
        std::fill(m_slots.begin(), m_slots.end(), Slot());
        m_nCount = 0;
    }
    std::size_t Size() const { return m_nCount; }

    // Room for that many keys without growing: an insertion after it cannot fail.
    void Reserve(std::size_t count)
    {
        while (2 * count > m_slots.size())
            Grow();
    }

private:
    struct Slot
    {
        Key key = Traits::Empty();
        Value value{};
    };

    std::size_t HomeOf(const Key& key) const { return static_cast<std::size_t>(Traits::Hash(key) >> (64 - m_nBits)); }
    // The key's slot, or the empty one where it would go.
    std::size_t SlotOf(const Key& key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = HomeOf(key);
        while (m_slots[i].key != Traits::Empty() && m_slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }
    // The new slots are made before the old ones are left, so a failed allocation loses nothing.
    void Grow()
    {
        const int bits = m_nBits ? m_nBits + 1 : 4;
        std::vector<Slot> grown(std::size_t(1) << bits);
        grown.swap(m_slots);
        m_nBits = bits;
        for (Slot& slot : grown) {
            if (slot.key != Traits::Empty())
                m_slots[SlotOf(slot.key)] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_nCount = 0;
    int m_nBits = 0;
};

// Keys that are addresses: the product's top bits, which every bit of the address reaches.
struct AddressKeyTraits
{
    static const void* Empty() { return nullptr; }
    static quint64 Hash(const void* key) { return quint64(reinterpret_cast<quintptr>(key)) * 0x9E3779B97F4A7C15ull; }
};

template <typename Value>
using CAddressTable = CFlatTable<const void*, Value, AddressKeyTraits>;
