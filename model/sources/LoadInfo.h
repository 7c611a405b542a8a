#pragma once
// One dragged item: one stream kind of the source being dragged or placed, the track it would land
// on and the clip that shows where.
#include "model/project/Film.h"

#include <QtGlobal>

class CTrack;

class CLoadInfo
{
public:
    CLoadInfo() = default;
    // No track yet; the preview clip is empty.
    explicit CLoadInfo(quint32 kind) : m_nKind(kind) {}
    CLoadInfo(const CLoadInfo&) = delete;
    CLoadInfo& operator=(const CLoadInfo&) = delete;

    // One stream bit of the source's kind with the source's movie (0x10000) and live (0x20000) bits.
    quint32 m_nKind = 0;
    // Where the placement puts the item; observed, and valid only until the placement is computed
    // again (every computation clears it first).
    CTrack* m_pTrack = nullptr;
    // Start and duration of the would-be clip; it has no source, no track and no links.
    CFilm m_previewClip;
};
