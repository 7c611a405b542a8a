/*
 * Stores the wrapped double as one archive double and loads it back the same way.
 */
#include "model/settings/DoubleEnvelope.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

void CDoubleEnvelope::Serialize(CArchiveWriter& archive) const
{
    archive.WriteDouble(m_dValue);
}

void CDoubleEnvelope::Serialize(CArchiveReader& archive)
{
    m_dValue = archive.ReadDouble();
}
