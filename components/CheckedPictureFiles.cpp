/*
 * Keeps a short most-recent-first list of file identities behind one mutex. NoteReadable puts a
 * checked file at the front unless it changed too close to the start of its check.
 * WasFoundReadable looks an open file's current identity up in that list.
 */
#include "components/CheckedPictureFiles.h"

#include <algorithm>

CCheckedPictureFiles& CCheckedPictureFiles::Instance()
{
    static CCheckedPictureFiles files;
    return files;
}

bool CCheckedPictureFiles::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
        && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

bool CCheckedPictureFiles::IdentityOf(int descriptor, Identity& identity)
{
    struct stat s {};
    // A negative descriptor or a failing fstat yields no identity, so the file counts as
    // unchecked.
    if (descriptor < 0 || ::fstat(descriptor, &s) != 0)
        return false;
    identity = {s.st_dev, s.st_ino, s.st_size, s.st_mtim, s.st_ctim};
    return true;
}

bool CCheckedPictureFiles::WasFoundReadable(int descriptor)
{
    Identity identity;
    if (!IdentityOf(descriptor, identity))
        return false;
    const std::lock_guard lock(m_mutex);
    return std::find(m_files.begin(), m_files.end(), identity) != m_files.end();
}

timespec CCheckedPictureFiles::Now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

void CCheckedPictureFiles::NoteReadable(int descriptor, const timespec& checkStarted)
{
    Identity identity;
    if (!IdentityOf(descriptor, identity))
        return;
    // The file's times come from the coarse clock; a tick of margin, and never less than 10 ms.
    timespec tick{};
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    constexpr long long kNano = 1'000'000'000;
    const long long margin = std::max<long long>(tick.tv_sec * kNano + tick.tv_nsec, 10'000'000);
    const long long changed = identity.changed.tv_sec * kNano + identity.changed.tv_nsec;
    // A 4 ms tick gives a 10 ms margin: a file changed at 100.000 s whose check began at 100.005 s
    // gives 100.010 against 100.005, so it is not kept.
    if (changed + margin >= checkStarted.tv_sec * kNano + checkStarted.tv_nsec)
        return;
    const std::lock_guard lock(m_mutex);
    auto found = std::find(m_files.begin(), m_files.end(), identity);
    // Empty places have size -1, which fstat never reports, so they sit at the back and are used
    // before a real file leaves.
    if (found == m_files.end())
        found = m_files.end() - 1; // the oldest goes
    // Moves the found or dropped slot to the front and shifts those before it back by one, keeping
    // the latest first.
    std::rotate(m_files.begin(), found, found + 1);
    m_files.front() = identity;
}
