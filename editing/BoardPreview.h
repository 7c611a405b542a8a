#pragma once
// The board's still picture while nothing plays: on every tick of the tracks view's preview timer,
// the frame under the current time goes to the board's idle video line, and each slide-show title
// track shows the picture under it.
//
// A failing board must not be asked again every tick: a frame that failed to show is not retried
// until the current time moves or Forget is called (the state changed, playback ended), and a
// failing title step is reported once (CErrorReportLatch) until it succeeds again.
#include "playback/ErrorReportLatch.h"

#include <QString>

#include <limits>
#include <map>
#include <optional>
#include <vector>

class CPlaybackCommands;
class CProjectState;
class CStrovanderDoc;
class CTitleTask;

class CBoardPreview
{
public:
    struct Frame
    {
        double timeMs = 0.0; // the current time on the frame grid, within 0 and 24 hours
        QString path;        // the clip's source
        int frame = 0;       // the frame of the source
    };

    // The frame to show at the current time: the clip under it on a shown, audible video track; else
    // the last frame of the clip that starts latest before it; else the first frame of the clip that
    // starts first after it. Still pictures are never shown. None without such a clip.
    static std::optional<Frame> FindPreviewFrame(const CProjectState& state, double currentTimeMs);

    // A tick: PreviewCurrentFrame, then PreviewSlideShowTitles.
    void Tick(CStrovanderDoc& doc, CPlaybackCommands& playback);
    void PreviewCurrentFrame(CStrovanderDoc& doc, CPlaybackCommands& playback);
    void PreviewSlideShowTitles(CStrovanderDoc& doc, CPlaybackCommands& playback);
    // The next tick shows the frame under the current time even when that time has not moved.
    void Forget();
    double GetLastPreviewTime() const { return m_dLastPreviewTime; }
    bool IsPaused() const { return m_failedAt.has_value(); }

private:
    struct TitleState
    {
        double lastTime = std::numeric_limits<double>::quiet_NaN();
        QString lastPath;
    };

    double m_dLastPreviewTime = std::numeric_limits<double>::quiet_NaN();
    std::optional<double> m_failedAt; // the current time at which showing the frame failed
    // Per title task of the controller; forgotten whenever the set of tasks changes.
    std::vector<const CTitleTask*> m_tasks;
    std::map<const CTitleTask*, TitleState> m_titles;
    CErrorReportLatch m_titleErrors;
};
