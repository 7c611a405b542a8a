/*
 * Writes the rectangle as four 32-bit integers in left, top, right, bottom order and reads them
 * back in that same order.
 */
#include "model/settings/RectEnvelope.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

void CRectEnvelope::Serialize(CArchiveWriter& archive) const
{
    archive.WriteInt32(m_left);
    archive.WriteInt32(m_top);
    archive.WriteInt32(m_right);
    archive.WriteInt32(m_bottom);
}

void CRectEnvelope::Serialize(CArchiveReader& archive)
{
    // One check for all 16 bytes before the first read is what lets a short record fail with no
    // field changed.
    archive.CheckCount(1, kStoredSize);
    m_left = archive.ReadInt32();
    m_top = archive.ReadInt32();
    m_right = archive.ReadInt32();
    m_bottom = archive.ReadInt32();
}
