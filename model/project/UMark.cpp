/*
 * Maps a mark's kind to its ruler colour, keeps kind and colour in step when the kind changes, and
 * builds the numbered default name.
 */
#include "model/project/UMark.h"

#include "model/project/DrawingResources.h"

QColor CUMark::ColorForKind(int kind)
{
    if (kind == kKindExportSeparator)
        return CDrawingResources::ColorFromRef(0x800080);
    if (kind == kKindStopPlayback)
        return CDrawingResources::ColorFromRef(0x0000FF);
    return CDrawingResources::ColorFromRef(0x808000);
}

void CUMark::SetKind(int kind)
{
    m_nKind = kind;
    m_color = ColorForKind(kind);
}

QString CUMark::DefaultName(int number) { return QString::asprintf("Time Line Mark %d", number); }
