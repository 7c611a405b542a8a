/*
 * Takes the current global frame size, its preset index and a refusal reason at construction, then
 * answers the Screen Size dialog's queries and applies a chosen preset. Apply checks the
 * permission and the index again itself, so a refused or out-of-range choice changes nothing. On
 * success it sets the video-standard globals, rebuilds the document's zoom steps and asks for a
 * repaint of the time-scale panes only.
 */
#include "model/document/ScreenSizeChoice.h"

#include "model/document/RepaintCodes.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/ProjectState.h"
#include "model/project/TimeBase.h"

namespace {

// The ruler, the project overview and the tracks view: what the frame duration changes.
constexpr int kRepaintTimeScale = kPaneTracksView | kPaneOverview | kPaneRuler;

} // namespace

// Linear search of the four presets: for example, 720 x 480 gives index 2 and 800 x 600 gives -1.
int CScreenSizeChoice::FindPreset(int width, int height)
{
    for (int i = 0; i < kPresetCount; ++i) {
        if (kPresets[i].width == width && kPresets[i].height == height)
            return i;
    }
    return -1;
}

CScreenSizeChoice::CScreenSizeChoice(bool boardPresent, const CProjectState& state)
    : m_nPreset(FindPreset(g_nFrameWidth, g_nFrameHeight)), m_nWidth(g_nFrameWidth), m_nHeight(g_nFrameHeight)
{
    // When there is a board and the project also holds clips, the board reason is the one kept.
    if (boardPresent)
        m_refusal = Refusal::BoardPresent;
    else if (state.GetClipCount() > 0)
        m_refusal = Refusal::ProjectHasClips;
}

QString CScreenSizeChoice::GetRefusalText() const
{
    // The size shown is the frame size itself, also when it is none of the presets.
    switch (m_refusal) {
    case Refusal::None:
        return QString();
    case Refusal::BoardPresent:
        return QString::asprintf("%s%d / %d.\n", " There's  VORTANE   on   the  board  with\n output  width / height  :  ",
                                 m_nWidth, m_nHeight)
            + QStringLiteral(" You can't set screen size.");
    case Refusal::ProjectHasClips:
        return QString::asprintf("%s%d / %d.\n", " There are clips in the project with\n output  width / height  :  ",
                                 m_nWidth, m_nHeight)
            + QStringLiteral(" You can't set screen size while the project holds clips.");
    }
    return QString();
}

bool CScreenSizeChoice::Apply(CStrovanderDoc& doc, int chosenPreset) const
{
    if (!CanSet() || chosenPreset < 0 || chosenPreset >= kPresetCount)
        return false;
    const Preset& preset = kPresets[chosenPreset];
    SetVideoStandardFromRate(preset.width, preset.height, preset.frameRate);
    // Needed after the rate changes because, in frame and SMPTE modes, the zoom steps are
    // multiples of the frame duration.
    doc.BuildZoomScaleTable();
    emit doc.repaintRequested(kRepaintTimeScale);
    return true;
}
