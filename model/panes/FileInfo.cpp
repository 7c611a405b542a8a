/*
 * Formats a listed file's size in whole kilobytes or in bytes.
 */
#include "model/panes/FileInfo.h"

QString CFileInfo::GetSizeText() const
{
    // Example: 1023 gives "1023 Bytes", while 1024 and 2047 both give "1 Kb".
    if (m_nSize > 1023)
        return QStringLiteral("%1 Kb").arg(m_nSize / 1024);
    return QStringLiteral("%1 Bytes").arg(m_nSize);
}
