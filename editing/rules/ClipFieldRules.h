#pragma once
// The field checks of the clip property dialogs: what the other fields become when one time field
// is typed, and how far each may go. The dialogs read all their fields into ClipTimeTexts, call the
// rule of the field that changed and write every field back; nothing is ever reported, an entry out
// of range is rewritten to the nearest allowed value.
//
// Fields are time texts (FormatTimeText); each rule parses what it needs, clamps as a time text and
// formats what follows. A range whose upper end lies below its lower end clamps to the lower end, so
// no rule ever writes a value outside [lower, max(lower, upper)].
#include "model/project/TimeBase.h"

#include <QString>

// The time fields of the five dialogs. size is "Size" of the audio and video dialogs and "Duration"
// of the other three; the title dialogs leave in, out and source empty.
struct ClipTimeTexts
{
    QString in;      // source in-point
    QString out;     // in-point + duration
    QString start;   // on the time line
    QString stop;    // start + duration
    QString source;  // length of the source
    QString size;    // duration
    QString fadeIn;
    QString fadeOut;
};

// What bounds the fields, fixed when the dialog opens.
struct ClipFieldBounds
{
    double frame = 40.0;    // one frame, the shortest clip
    // Audio and video: the first frame after the previous clip's end and the last frame before the
    // next clip's start.
    double minStart = 0.0;
    double maxStop = 0.0;
    // Titles and single images: the lowest start, and the time no stop may pass (the next clip's
    // start or the project's end, whichever comes first); the highest start is endLimit - duration.
    double lowestStart = 0.0;
    double endLimit = 0.0;
    // The tracks view's scale: two fades stay three of its pixels apart.
    TimeLineWindow window;
    // Audio and video while "Linked": the partners follow the clip, so its fields are also held to
    // the room that the clip and every partner leave on their own tracks (on frames inside it, as the
    // bounds above).
    double linkedMinStart = 0.0;
    double linkedMaxStop = kMaxTimeMs;
    // Linked clips that cannot move together (two of them share a track): while "Linked", In,
    // Start and Size stay as the dialog opened.
    bool positionFixed = false;
    double fixedIn = 0.0;
    double fixedStart = 0.0;
    double fixedSize = 0.0;

    // The bounds of a link state: the partners' room and fixed position count only while linked.
    ClipFieldBounds ForLinkState(bool linked) const;
};

namespace ClipFieldRules {

// Audio and video. withFades: the audio dialog, whose fades are refitted after In or Out.
// Out: clamped to [In + frame, Source]; Size and Stop follow; a Stop past maxStop is taken back off
// Size, Out and Stop alike; then the fades, fade-in first.
void OutPointChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool withFades);
// In: clamped to [0, Out - frame]; Size follows and the Stop stays, so Start moves; a Start before
// minStart stops there and the shortfall is taken off Size and added to In; then the fades,
// fade-out first.
void InPointChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool withFades);
// Start: clamped to [minStart, maxStop - Size]; Stop follows.
void StartChanged(ClipTimeTexts& t, const ClipFieldBounds& b);
// (With positionFixed these three put In, Out, Start, Stop and Size back where the dialog opened
// them.)
// The link state chosen anew (b its bounds): the fields are held to them as though Start and then
// Out had been typed, so that a clip linked again keeps clear of its partners' neighbours.
void LinkStateChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool withFades);

// Fades typed (audio; the slide-show dialog with its Duration as Size): each is clamped so that
// the fade-in ends at least three pixels of the tracks view before the fade-out begins.
void FadeInChanged(ClipTimeTexts& t, const ClipFieldBounds& b);
void FadeOutChanged(ClipTimeTexts& t, const ClipFieldBounds& b);

// Titles and single images. With the duration kept (the moving-title dialog always, the other two
// while their box is clear) Start is held to [lowestStart, endLimit - Duration] and Stop follows;
// a typed Stop moves Start the same way. With changeDuration, Start is held to [lowestStart,
// Stop - frame], or Stop to [Start + frame, endLimit], and the Duration follows.
void TitleStartChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool changeDuration);
void TitleStopChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool changeDuration);

// A level (0.0 to 1.0) as the whole per cent a volume field shows: truncated, but a level that is
// a whole per cent (0.57) shows as itself although level x 100 falls a hair below it. Levels
// outside [0, 1] and numbers that are none show as the nearest end (0 for NaN).
int LevelToPercent(double level);
// A volume field's per cent (held to 0 to 100) as a level.
double PercentToLevel(int percent);

} // namespace ClipFieldRules
