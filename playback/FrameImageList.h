#pragma once
// The cached frames of one source, and the frames of it that failed to decode.
//
// A movie's frames are kept in ascending order of time; a still picture keeps at most two.
#include "playback/FrameImage.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class CSrc;

class CFrameImageList
{
public:
    CFrameImageList(const CSrc* source, quint64 id) : m_pSrc(source), m_nId(id) {}

    const CSrc* GetSource() const { return m_pSrc; }
    // Never reused by the cache, so a result for a source that has gone finds no list.
    quint64 GetId() const { return m_nId; }

    const std::vector<std::unique_ptr<CFrameImage>>& GetFrames() const { return m_frames; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    double GetFrameTime(int index) const { return m_times[static_cast<size_t>(index)]; }
    bool IsEmpty() const { return m_frames.empty(); }
    // The frame nearest to the time (the earliest of equally near ones); -1 when there is none.
    int FindNearestFrame(double timeMs) const;
    // A frame lies within the tolerance of the time (bounds included).
    bool HasFrameNear(double timeMs, double toleranceMs) const;
    // Before the first frame whose time is greater (after frames of equal time).
    void InsertSorted(std::unique_ptr<CFrameImage> frame);
    void Append(std::unique_ptr<CFrameImage> frame);
    // Removes those of the frames that are in the list (each told to removed before it goes);
    // how many went.
    int RemoveFrames(const std::vector<const CFrameImage*>& frames,
                     const std::function<void(const CFrameImage&)>& removed = {});

    // Failures: a source that cannot be read at all, or single frames of it.
    bool IsUnusable() const { return m_bUnusable; }
    void SetUnusable() { m_bUnusable = true; }
    void AddFailedTime(double timeMs) { m_failedTimes.push_back(timeMs); }
    // A failed frame lies within the tolerance of the time (bounds included).
    bool HasFailedNear(double timeMs, double toleranceMs) const;
    // Not to be asked for again at that time: the source cannot be read, or that frame failed.
    bool IsSetAside(double timeMs, double toleranceMs) const
    {
        return IsUnusable() || HasFailedNear(timeMs, toleranceMs);
    }
    // The error of this source has been shown (once per source).
    bool IsErrorReported() const { return m_bErrorReported; }
    void SetErrorReported() { m_bErrorReported = true; }

private:
    const CSrc* m_pSrc = nullptr;
    quint64 m_nId = 0;
    std::vector<std::unique_ptr<CFrameImage>> m_frames;
    // The frames' times in the same order, side by side: the searches of the requests read them
    // without visiting each frame.
    std::vector<double> m_times;
    bool m_bUnusable = false;
    std::vector<double> m_failedTimes;
    bool m_bErrorReported = false;
};
