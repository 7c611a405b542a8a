#pragma once
// What the "Source File Properties" dialog shows of one source: its facts as the dialog's texts, and
// what its preview can show.
//
// The facts come from the source as probing filled it and, for a movie, from a movie player of their
// own (the media components' size limits apply); nothing of the project changes. A movie that cannot
// be opened or asked gives "No info" in its five video and sound fields, without a message.
#include <QString>

class CSrc;

class CSourceFileFacts
{
public:
    enum class Preview {
        None,
        MovieFrames,  // frames of a movie, chosen with a scroll bar
        StillPicture, // the picture itself
    };
    // Frames the preview scrolls through at most.
    static constexpr int kMaxFrameCount = 10000000;

    // The facts of a source; the source's own fields decide which streams it has.
    static CSourceFileFacts Read(const CSrc& source);

    // Frames of a stream of that length: duration x rate rounded, at least 1 for any length, 0
    // without one or without a rate (and never more than kMaxFrameCount).
    static int FrameCount(double durationS, double framesPerSecond);
    // The time in seconds that shows frame n: the middle of its interval.
    double FrameSeconds(int frame) const;

    QString path;          // the full path (the dialog shortens it to fit)
    QString fileSize;      // the source's size text
    QString modified;      // the source's modified text
    QString frameWidth;    // "%d pixels." or "No width"
    QString frameHeight;   // "%d pixels." or "No height"
    QString videoDuration; // compact time text, "No video" or "No info"
    QString frameRate;     // "%5.3f frames / second", "No video" or "No info"
    QString audioDuration; // compact time text, "No audio" or "No info"
    QString audioRatio;    // "%d Hz", "No audio" or "No info"
    QString audioBits;     // bits of one sample "%d", "No audio" or "No info"

    Preview preview = Preview::None;
    bool soundOnly = false;       // sound without video: no "Thumbnail >>" button at all
    int frameCount = 0;           // with MovieFrames
    double framesPerSecond = 0.0; // with MovieFrames
};
