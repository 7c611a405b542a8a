#pragma once
// What the model asks of the main window's panes. Each pane implements the interface of its role
// and registers itself in the view registry while it exists, so the model reaches the panes that
// are there and nothing else (and runs without any window in tests).
#include "model/panes/ProjectLayout.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

class CFilm;
class CSrc;

// A pane that can be repainted whole (with its background erased).
class IRepaintable
{
public:
    virtual ~IRepaintable() = default;
    virtual void InvalidateWhole() = 0;
};

// The information view's time read-outs, given as ready texts.
class IInformationView
{
public:
    virtual ~IInformationView() = default;
    virtual void SetRangeAndTimeMarkTexts(const QString& rangeStart, const QString& rangeStop,
                                          const QString& timeMark) = 0;
    virtual void SetTimeMarkText(const QString& timeMark) = 0;
};

// The Project Viewer bar: its two work-area labels, its range and its height.
class IProjectViewerBar
{
public:
    virtual ~IProjectViewerBar() = default;
    virtual void SetWorkAreaLabels(const QString& start, const QString& stop) = 0;
    virtual void SetVisibleRange(double startMs, double stopMs) = 0;
    virtual void SetBarHeight(int pixels) = 0;
};

// A pane's scroll bar (the navigation strip's horizontal one, the track headers' vertical one).
class IScrollBarPane
{
public:
    virtual ~IScrollBarPane() = default;
    virtual void SetScrollRange(int minimum, int maximum) = 0;
    virtual void SetScrollPage(int page) = 0;
    virtual void SetScrollPosition(int position) = 0;
    // Handles a scroll request as if it came from the pane's own scroll bar.
    virtual void Scroll(int scrollCode) = 0;
    // A scroll request of a drag that scrolls by itself (the drop target over the tracks view),
    // stamped with the sender's clock in ms; a pane may take only some of them. EndDragScroll: the
    // drag has left or dropped.
    virtual void DragScroll(int scrollCode, qint64 stampMs)
    {
        (void)stampMs;
        Scroll(scrollCode);
    }
    virtual void EndDragScroll() {}
};

// The clip collection bar: its file-filter label and its clip list, and its part in the project
// file (which a bar that lacks it may leave as it is).
class IClipCollectionPane
{
public:
    virtual ~IClipCollectionPane() = default;
    virtual void SetFilterLabel(const QString& text) = 0;
    virtual void RefillClipList() = 0;
    // The file-viewer filter changed: the file viewer lists the source tree's selected directory
    // again with the document's filter, and the filter label follows.
    virtual void RefreshFileViewer() {}

    // The bar's block for a project being saved; false when the bar cannot give one (the project
    // file then keeps the block it read last).
    virtual bool GetProjectLayout(ClipCollectionBarLayout& layout) const
    {
        (void)layout;
        return false;
    }
    // A project was read: the pane flags and widths of its block.
    virtual void ApplyProjectLayout(const ClipCollectionBarLayout& layout) { (void)layout; }
    // The last step of reading a project: docks the bar at the bottom, then hides it (2), floats it
    // at the position aligned to the top (0) or docks it again (1).
    virtual void ApplyDockState(int state, QPoint position)
    {
        (void)state;
        (void)position;
    }
    // The source tree back to its drive list; false when there is no tree (the project's tree
    // directories are then kept in the document as read).
    virtual bool ResetSourceTree() { return false; }
    // Expands the tree along an existing path and selects it; false when it is not found.
    virtual bool SelectTreePath(const QString& path)
    {
        (void)path;
        return false;
    }
};

// The main frame's own services that project clearing, the default project and the project file
// use. Registered while the main frame exists; every operation may be left as it is by a frame that
// lacks the part.
class IFrameServices
{
public:
    virtual ~IFrameServices() = default;
    // Drops every opened media player of the play map.
    virtual void ClearPlayMap() {}
    // Drops every decoded thumbnail (only while the tracks view exists).
    virtual void ClearFrameImages() {}
    // Sizes the main window to 19/20 of the work area and centres it (see DefaultFrameRect).
    virtual void ApplyDefaultFrameGeometry() {}
    // Client height of the tracks view, pixels; 0 while it does not exist.
    virtual int TracksViewClientHeight() const { return 0; }
    // The playback controller rebuilds its title tasks for the tracks at the time mark.
    virtual void RebuildTitleTasks(double timeMarkMs) { (void)timeMarkMs; }
    // The Title Track Settings dialog on the active document, that title track selected (its index
    // among the title tracks); applied after OK.
    virtual void EditTitleTrackSettings(int titleTrackIndex) { (void)titleTrackIndex; }

    // ---- the project file
    // The main window's rectangle and the Project Viewer bar's placement for a project being saved;
    // false when the frame cannot tell (the project file then keeps what it read last).
    virtual bool GetWindowLayout(FrameWindowLayout& layout) const
    {
        (void)layout;
        return false;
    }
    // Keeps the Project Viewer bar's placement read from a project for ApplyProjectViewerPlacement.
    virtual void StoreProjectViewerPlacement(const ScreenRect& rect, int state)
    {
        (void)rect;
        (void)state;
    }
    // Moves and sizes the main window to the rectangle read from a project (repainted).
    virtual void MoveFrameWindow(const ScreenRect& rect) { (void)rect; }
    // Re-places the Project Viewer bar from the stored placement (2 hidden, 0 floated at the
    // rectangle's left and top, 1 docked).
    virtual void ApplyProjectViewerPlacement() {}
    // Sizes the Project Viewer bar for a number of tracks.
    virtual void ResizeProjectViewerBar(int trackCount) { (void)trackCount; }
    // A clip read from a project is about to enter it: the first movie clip gives the project's
    // movie frame size.
    virtual void SetVideoSizeFromClip(const CFilm& clip) { (void)clip; }
    // A source joins the clip collection: its play-map entry. False when it cannot be opened; the
    // frame has told the user and the source must be left out.
    virtual bool AddSourceToPlayMap(const CSrc& source)
    {
        (void)source;
        return true;
    }
    // A source with a video stream joins the clip collection: its empty list in the frame-image cache.
    virtual void AddFrameImageSource(const CSrc& source) { (void)source; }
    // A source is about to leave the clip collection: its list in the frame-image cache goes first.
    virtual void RemoveFrameImageSource(const CSrc& source) { (void)source; }
};

// The main window of a default project: 19/20 of the work area's width and height (integer
// division), centred in the work area.
inline QRect DefaultFrameRect(const QRect& workArea)
{
    const int width = workArea.width() * 19 / 20;
    const int height = workArea.height() * 19 / 20;
    return QRect(workArea.left() + (workArea.width() - width) / 2, workArea.top() + (workArea.height() - height) / 2,
                 width, height);
}
