/*
 * Stores the colour as three bytes, red first, and rebuilds it from them, so the top byte is never
 * written.
 */
#include "model/settings/ColorEnvelope.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

void CColorEnvelope::Serialize(CArchiveWriter& archive) const
{
    archive.WriteByte(quint8(m_crColor & 0xFF));
    archive.WriteByte(quint8((m_crColor >> 8) & 0xFF));
    archive.WriteByte(quint8((m_crColor >> 16) & 0xFF));
}

void CColorEnvelope::Serialize(CArchiveReader& archive)
{
    archive.CheckCount(1, kStoredSize);
    const quint32 red = archive.ReadByte();
    const quint32 green = archive.ReadByte();
    const quint32 blue = archive.ReadByte();
    // Red 0x12, green 0x34 and blue 0x56 give 0x563412.
    m_crColor = red + green * 256 + blue * 65536;
}
