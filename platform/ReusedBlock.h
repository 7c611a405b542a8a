#pragma once
// A block of memory whose content is spent (a file's bytes once they are parsed), lent as the room
// of short-lived lists. Its pages were made and touched when it was filled, so lists placed in it
// cost no first touch of a page, where fresh memory of the same size costs a fault a page.
//
// A std::pmr::memory_resource: each request takes the first stretch of the block it fits in, room
// given back serves the next requests, and a request the block cannot hold goes to the upstream
// resource (plain new and delete by default). It owns the block and frees it when it goes; whatever
// was placed in it must be gone by then. For one thread; meant for a few large lists, not for many
// small objects (each request looks through the ones in place). Under AddressSanitizer the room no
// list holds is poisoned and each list keeps a gap after it, so that reading past a list is caught.
#include <QByteArray>

#include <cstddef>
#include <memory_resource>
#include <vector>

class CReusedBlock final : public std::pmr::memory_resource
{
public:
    explicit CReusedBlock(QByteArray spent, std::pmr::memory_resource* upstream = std::pmr::new_delete_resource());
    ~CReusedBlock() override;
    CReusedBlock(const CReusedBlock&) = delete;
    CReusedBlock& operator=(const CReusedBlock&) = delete;

    std::size_t Size() const { return m_size; }
    // Whether p points into the block (not into what the upstream gave).
    bool Holds(const void* p) const;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    struct Placed
    {
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    QByteArray m_block;
    char* m_base = nullptr;
    std::size_t m_size = 0;
    std::pmr::memory_resource* m_upstream;
    std::vector<Placed> m_placed; // in the block's order
};
