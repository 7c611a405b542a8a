#pragma once
// "Properties..." of a clip, without the dialogs: which of the five property dialogs a clip gets,
// the values it opens with, and what its OK writes back.
//
// Fill reads the clip, its track and the project and gives the dialog everything it shows and every
// bound its fields are held to (ClipFieldRules). Apply is the dialog's OK: it plans every change
// first and then makes it, and it pushes no undo record (the document is marked modified).
//
// Positions are written through the clip's track, never over a neighbour. The clip's new start,
// duration and in-point are held to the room of its track and, for the audio and video dialogs, to
// the room of every partner that follows it, so that no partner lands on a clip of its own track:
// a start before the room moves to its beginning (the frames keep their places on the time line,
// as when In is typed), an end past it is cut there. When no room is left, or two of the clips that
// would move share a track, the positions stay as they are and only the other fields are written.
// Fill bounds a linked clip's fields by that same room (and fixes them when the clips cannot move
// together), on the frames inside it, so that OK writes the position the fields show. OK takes each
// time field as the frame its text names (FrameOfTimeText: at 29.97 frames/s a frame's text reads a
// fraction of a millisecond early, and flooring it would give the frame before).
#include "editing/rules/ClipFieldRules.h"
#include "model/project/TimeBase.h"

#include <QString>
#include <QStringList>

class CFilm;
class CStrovanderDoc;

enum class ClipDialogKind { None, Audio, Video, MovableTitle, SlideShow, Image };

// The fields of the property dialogs, as the fullest (audio) holds them; each dialog uses the part
// it shows.
struct ClipPropertyValues
{
    ClipDialogKind kind = ClipDialogKind::None;
    QString name;
    QString file;                // the source's full path
    QStringList selectionNames;  // "None", "Selected"
    int selection = 0;           // 1: selected
    QStringList linkNames;       // "Unlinked", and "Linked" when the clip has partners
    int link = 0;                // 0: unlink on OK
    ClipTimeTexts times;
    ClipFieldBounds bounds;
    int volume = 100;            // per cent of the clip's level
    bool volumeEdited = false;   // the level is written only when its field was edited
    bool useTrackFadeIn = false;
    bool useTrackFadeOut = false;
    bool changeDuration = false; // "Change titles duration", "Change single image duration"
    QString speed;               // the moving-title track's "%5.2f pixel / second"
    QString direction;           // "To Left", "To Right", "To Up", "To Down"
    QString precision;           // "Lowest Precision" ... "Highest  Precision"
};

namespace ClipPropertiesEdit {

// By the clip's flags and its track's kind, first match: a live source (0x20000) none; the audio
// stream audio; the alpha stream, or a movie's video stream, video; a still on a moving-title or a
// slide-show track that dialog; a still on a video track the single image. None for anything else.
ClipDialogKind ChooseDialog(const CFilm& clip);

QString TitleSpeedText(double pixelsPerField);
QString DirectionText(int direction);   // "" outside 0 to 3
QString PrecisionText(int precision);   // "" outside 0 to 3

// The values the clip's dialog opens with; window is the tracks view's scale.
ClipPropertyValues Fill(const CStrovanderDoc& doc, const CFilm& clip, const TimeLineWindow& window);

struct ApplyResult
{
    bool applied = false;         // the clip was found and its dialog's fields were written
    bool positionKept = false;    // no room for the new position: start, duration, in-point stay
    bool projectLengthened = false;
};
// The OK of the clip's dialog (values.kind must still be the clip's dialog). Nothing for a clip
// that is not in the project.
ApplyResult Apply(CStrovanderDoc& doc, CFilm& clip, const ClipPropertyValues& values, const TimeLineWindow& window);

} // namespace ClipPropertiesEdit
