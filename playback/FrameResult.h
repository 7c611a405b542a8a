#pragma once
// What the thumbnail worker hands back for one FrameRequest.
#include "components/Component.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

struct FrameResult
{
    quint64 sourceId = 0; // as in the request
    double time = 0.0;    // the requested time (the cache files the frame under it)
    QImage image;         // the thumbnail (Format_RGB888, top row first); null when decoding failed

    // Filled when decoding failed.
    HRESULT error = S_OK;     // the component's result; S_OK for a failure that has no box
    QString errorStep;        // the box's step text, "FrameImage : Open File failed"; empty: no box
    bool sourceUnusable = false; // the file itself failed (create, open, facts), not just this frame

    bool Succeeded() const { return !image.isNull(); }
};
