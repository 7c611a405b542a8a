#pragma once
// How many files the media components may hold open at once, shared by everyone who keeps media
// files open for a while (the play map's players today; a decoder kept per source by the thumbnail
// worker could be the next). The rest of the process's descriptors stay free for what needs them
// at any moment: the window system, project files being saved, a file dialog, a decode.
//
// A user reserves its share once (COpenFileSet does) and keeps within it by closing its least
// recently used files; nobody ever closes another user's file, so users on different threads never
// touch each other's objects. Thread-safe.
#include <mutex>

class CDescriptorBudget
{
public:
    // The process's budget: a quarter of the limit on open files (RLIMIT_NOFILE, soft), as it is when
    // first asked; 256 of the usual 1,024.
    static CDescriptorBudget& Shared();
    // The share of a limit that media files may hold: a quarter, at least 16, at most 4,096.
    static int CapacityForLimit(long long openFileLimit);

    explicit CDescriptorBudget(int capacity);
    CDescriptorBudget(const CDescriptorBudget&) = delete;
    CDescriptorBudget& operator=(const CDescriptorBudget&) = delete;

    int Capacity() const { return m_nCapacity; }
    // Slots not reserved by anyone.
    int Available() const;
    // Takes up to wanted slots, and at least least of them even when fewer are left (a user that can
    // hold no file at all could do nothing; one that can do without, such as the thumbnail worker's
    // kept movies, asks for none at least); returns how many it took.
    int Reserve(int wanted, int least = 1);
    void Release(int slots);

private:
    const int m_nCapacity;
    mutable std::mutex m_mutex;
    int m_nReserved = 0;
};
