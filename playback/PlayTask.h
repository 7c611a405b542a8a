#pragma once
// One stretch of one source that the board plays, in whole frames: where it stands on the time line,
// the first source frame that plays and how many frames play.
//
// Built from a clip's times in ms for one frame duration; the in-point is rounded to a frame and the
// start and length follow that rounding, so the picture shown at a time-line position stays the one
// the clip shows there. In-point + length never exceeds the source length.
//
// A Play at a large project holds one task a clip, so a task keeps only numbers and pointers: its
// source's path is its entry's.
#include <QString>

class CPlayMapEntry;
class CTrack;

class CPlayTask
{
public:
    CPlayTask() = default;
    CPlayTask(double startMs, double inPointMs, double durationMs, double frameDurationMs, CTrack* track,
              CPlayMapEntry* entry, double sourceLengthMs, double level, double fadeInMs, double fadeOutMs);
    // Every field, the entry included; the source-length rule is applied again.
    CPlayTask(const CPlayTask& other);
    CPlayTask& operator=(const CPlayTask&) = delete;

    int GetEnd() const { return m_nStart + m_nLength; }
    // The source's path, the play map's key; empty without an entry.
    QString GetPath() const;
    // Cuts the length so that in-point + length stays within the source.
    void LimitToSourceLength();

    // ms / frame duration as the board takes it (truncated toward zero), held to a range in which
    // sums of frame counts cannot overflow; 0 for a value that is not a number.
    static int TruncateFrames(double value);

    CPlayMapEntry* m_pEntry = nullptr; // the source's opened player; not owned
    int m_nStart = 0;                  // frames from time 0
    int m_nInPoint = 0;                // first source frame that plays
    int m_nLength = 0;                 // frames that play
    int m_nSourceLength = 0;           // frames of the source (truncated)
    CTrack* m_pTrack = nullptr;        // the clip's track; not owned
    double m_dLevel = 1.0;             // loudness factor for sound
    double m_dFadeIn = 0.0;            // ms
    double m_dFadeOut = 0.0;           // ms
};
