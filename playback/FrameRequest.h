#pragma once
// One frame the thumbnail worker is to decode, handed from the user-interface thread to the worker.
//
// Everything in it is a value copied from the source when the request is made, so the worker never
// holds a pointer into the project: a source may be deleted while its frame is being decoded.
#include <QString>
#include <QtGlobal>

struct FrameRequest
{
    quint64 sourceId = 0; // the cache's identity of the source's list (never reused)
    QString path;         // the source's full path
    quint32 kind = 0;     // the source's kind bits (CSrc::m_nKind)
    int width = 0;        // the source's stored frame size (from probing)
    int height = 0;
    double time = 0.0;    // ms into the source; still pictures ignore it
};
