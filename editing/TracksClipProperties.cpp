/*
 * Runs a clip's property dialog for the tracks view: OnClipProperties picks the dialog kind
 * through ClipPropertiesEdit::ChooseDialog, and each kind's handler calls Run with its own dialog
 * type. Run checks that the clip still sits in a track of the document and is of that kind, fills
 * the dialog from the clip and the view's time-line window, and runs it modally. It writes the
 * values back only on OK, and only when the document and the clip have both survived the dialog.
 * The tracks view, overview and ruler are repainted afterwards whether or not anything was
 * written.
 */
#include "editing/TracksClipProperties.h"

#include "editing/AudioClipPropertiesDlg.h"
#include "editing/ImageClipPropertiesDlg.h"
#include "editing/MovableTitleClipPropertiesDlg.h"
#include "editing/SlideShowClipPropertiesDlg.h"
#include "editing/TracksView.h"
#include "editing/VideoClipPropertiesDlg.h"
#include "editing/rules/ClipOperations.h"
#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"

#include <QPointer>

template <class Dialog>
bool CTracksClipProperties::Run(CFilm& clip, ClipDialogKind kind)
{
    CStrovanderDoc* doc = m_view.Doc();
    // The kind is checked again, so a direct call of one handler on a clip of another kind opens
    // nothing.
    if (!doc || !ClipOperations::FindTrackOfClip(*doc, &clip) || ClipPropertiesEdit::ChooseDialog(clip) != kind)
        return false;
    // The window is taken once and used for both fill and apply, so values are written back at the
    // scale they were shown at.
    const TimeLineWindow window = m_view.GetTimeLineWindow();
    Dialog dialog(&m_view);
    dialog.m_values = ClipPropertiesEdit::Fill(*doc, clip, window);
    dialog.OnInitDialog();

    // The dialog runs its own loop: the project may be replaced or the document go meanwhile.
    const QPointer<CStrovanderDoc> guard(doc);
    CFilm* target = &clip;
    // The connection lives only as long as the dialog; a replaced state clears target, so Apply
    // never touches a clip that may no longer exist.
    QObject::connect(doc, &CStrovanderDoc::stateReplaced, &dialog, [&target] { target = nullptr; });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const bool applied =
        accepted && guard && target && ClipPropertiesEdit::Apply(*doc, *target, dialog.m_values, window).applied;
    InvalidateViews(kPaneTracksView | kPaneOverview | kPaneRuler);
    return applied;
}

bool CTracksClipProperties::OnClipProperties(CFilm& clip)
{
    switch (ClipPropertiesEdit::ChooseDialog(clip)) {
    case ClipDialogKind::Audio: return OnClipPropertiesAudio(clip);
    case ClipDialogKind::Video: return OnClipPropertiesVideo(clip);
    case ClipDialogKind::MovableTitle: return OnClipPropertiesMovableTitle(clip);
    case ClipDialogKind::SlideShow: return OnClipPropertiesSlideShow(clip);
    case ClipDialogKind::Image: return OnClipPropertiesImage(clip);
    case ClipDialogKind::None: break;
    }
    return false;
}

bool CTracksClipProperties::OnClipPropertiesAudio(CFilm& clip)
{
    return Run<CAudioClipPropertiesDlg>(clip, ClipDialogKind::Audio);
}

bool CTracksClipProperties::OnClipPropertiesVideo(CFilm& clip)
{
    return Run<CVideoClipPropertiesDlg>(clip, ClipDialogKind::Video);
}

bool CTracksClipProperties::OnClipPropertiesImage(CFilm& clip)
{
    return Run<CImageClipPropertiesDlg>(clip, ClipDialogKind::Image);
}

bool CTracksClipProperties::OnClipPropertiesMovableTitle(CFilm& clip)
{
    return Run<CMovableTitleClipPropertiesDlg>(clip, ClipDialogKind::MovableTitle);
}

bool CTracksClipProperties::OnClipPropertiesSlideShow(CFilm& clip)
{
    return Run<CSlideShowClipPropertiesDlg>(clip, ClipDialogKind::SlideShow);
}
