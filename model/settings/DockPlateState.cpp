/*
 * Writes the dock state and the four edges, and reads them back only when enough bytes remain and
 * the values pass IsValid. A failed load returns false and leaves the object unchanged.
 */
#include "model/settings/DockPlateState.h"

#include "platform/ArchiveException.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

bool CDockPlateState::IsValid() const
{
    // Equal edges pass, so an empty rectangle is valid; a reversed one is not.
    return m_dwDockState <= kHidden && m_left <= m_right && m_top <= m_bottom;
}

void CDockPlateState::Serialize(CArchiveWriter& archive) const
{
    archive.WriteUInt32(m_dwDockState);
    archive.WriteInt32(m_left);
    archive.WriteInt32(m_top);
    archive.WriteInt32(m_right);
    archive.WriteInt32(m_bottom);
}

bool CDockPlateState::Serialize(CArchiveReader& archive)
{
    if (archive.Remaining() < kStoredSize)
        return false;
    // Reading into a copy keeps *this untouched when validation fails.
    CDockPlateState read;
    read.m_dwDockState = archive.ReadUInt32();
    read.m_left = archive.ReadInt32();
    read.m_top = archive.ReadInt32();
    read.m_right = archive.ReadInt32();
    read.m_bottom = archive.ReadInt32();
    if (!read.IsValid())
        return false;
    *this = read;
    return true;
}
