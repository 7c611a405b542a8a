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

void CCheckedPictureFiles::NoteReadable(int descriptor)
{
    Identity identity;
    if (!IdentityOf(descriptor, identity))
        return;
    const std::lock_guard lock(m_mutex);
    auto found = std::find(m_files.begin(), m_files.end(), identity);
    if (found == m_files.end())
        found = m_files.end() - 1; // the oldest goes
    std::rotate(m_files.begin(), found, found + 1);
    m_files.front() = identity;
}
