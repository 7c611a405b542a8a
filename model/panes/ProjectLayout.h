#pragma once
// The window layout that travels in a project file: the main window with the Project Viewer bar,
// and the clip collection bar's block. The frame and the bar hand theirs over when a project is
// saved and take them back when one is opened.
#include <QPoint>
#include <QRect>
#include <QSize>

// A rectangle as the file keeps it: left, top, right, bottom in screen pixels (right and bottom
// exclusive).
struct ScreenRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ScreenRect&) const = default;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static ScreenRect FromQRect(const QRect& rect)
    {
        return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    }
};

// Dock states of the bars.
enum BarDockState : int {
    kBarFloating = 0,
    kBarDocked = 1,
    kBarHidden = 2,
};

// The main window's rectangle and the Project Viewer bar's placement.
struct FrameWindowLayout
{
    ScreenRect frameRect{0, 0, 800, 600};
    ScreenRect viewerRect;
    int viewerState = kBarDocked;

    bool operator==(const FrameWindowLayout&) const = default;
};

// The clip collection bar's block: dock state, floating position, its three sizes and its three
// panes (source browser, file viewer, clip list). The defaults are those of a first run.
struct ClipCollectionBarLayout
{
    int dockState = kBarDocked;
    QPoint position;                   // floating: the parent window's left and top, less its frame
    QSize verticalSize{300, 100};      // docked at the left or right
    QSize horizontalSize{300, 100};    // docked at the top or bottom
    QSize floatingSize{300, 100};
    bool paneShown[3] = {true, true, true};
    int paneWidth[3] = {150, 200, 0};  // -1 for a pane that was hidden

    bool operator==(const ClipCollectionBarLayout&) const = default;
};
