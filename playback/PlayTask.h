#pragma once
// One stretch of one source that the board plays, in whole frames: where it stands on the time line,
// the first source frame that plays and how many frames play.
//
// Built from a clip's times in ms for one frame duration; the in-point is rounded to a frame and the
// start and length follow that rounding, so the picture shown at a time-line position stays the one
// the clip shows there. In-point + length never exceeds the source length.
#include <QString>

class CPlayMapEntry;
class CTrack;

class CPlayTask
{
public:
    CPlayTask() = default;
    CPlayTask(double startMs, double inPointMs, double durationMs, double frameDurationMs, CTrack* track,
              const QString& path, double sourceLengthMs, double level, double fadeInMs, double fadeOutMs);
    // Every field, the entry included; the source-length rule is applied again.
    CPlayTask(const CPlayTask& other);
    CPlayTask& operator=(const CPlayTask&) = delete;

    int GetEnd() const { return m_nStart + m_nLength; }
    // Cuts the length so that in-point + length stays within the source.
    void LimitToSourceLength();

    // ms / frame duration as the board takes it (truncated toward zero), held to a range in which
    // sums of frame counts cannot overflow; 0 for a value that is not a number.
    static int TruncateFrames(double value);

    CPlayMapEntry* m_pEntry = nullptr; // the source's opened player; not owned, null until looked up
    int m_nStart = 0;                  // frames from time 0
    int m_nInPoint = 0;                // first source frame that plays
    int m_nLength = 0;                 // frames that play
    int m_nSourceLength = 0;           // frames of the source (truncated)
    CTrack* m_pTrack = nullptr;        // the clip's track; not owned
    QString m_strPath;                 // the source's path, the play map's key
    double m_dLevel = 1.0;             // loudness factor for sound
    double m_dFadeIn = 0.0;            // ms
    double m_dFadeOut = 0.0;           // ms
};
