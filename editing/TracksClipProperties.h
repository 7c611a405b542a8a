#pragma once
// "Properties..." of the tracks view's clip menu: the clip's property dialog, chosen by its kind
// (ClipPropertiesEdit::ChooseDialog), filled from the clip, the project and the view's scale, run
// modally over the view, and on OK written back (ClipPropertiesEdit::Apply), with no undo record;
// then the tracks view, the overview and the ruler repaint. Cancel changes nothing.
//
// Owned by the tracks view, which forwards to it. While a dialog runs, the project may be replaced
// (undo, open, New) or the document may go: the dialog's clip is then forgotten and its OK writes
// nothing. A clip that is not in the project, or of a live source, opens no dialog.
#include "editing/rules/ClipPropertiesEdit.h"
#include "editing/rules/ClipRoom.h"

class CFilm;
class CTracksView;

class CTracksClipProperties
{
public:
    explicit CTracksClipProperties(CTracksView& view) : m_view(view) {}
    CTracksClipProperties(const CTracksClipProperties&) = delete;
    CTracksClipProperties& operator=(const CTracksClipProperties&) = delete;

    // The dialog of the clip's kind; true when it closed with OK and its values were written.
    bool OnClipProperties(CFilm& clip);
    bool OnClipPropertiesAudio(CFilm& clip);
    bool OnClipPropertiesVideo(CFilm& clip);
    bool OnClipPropertiesImage(CFilm& clip);
    bool OnClipPropertiesMovableTitle(CFilm& clip);
    bool OnClipPropertiesSlideShow(CFilm& clip);

private:
    template <class Dialog>
    bool Run(CFilm& clip, ClipDialogKind kind);

    CTracksView& m_view;
};
