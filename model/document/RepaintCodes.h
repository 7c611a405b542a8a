#pragma once
// The codes of a repaint request: a sum of pane bits. The document asks for repaints in these
// codes; model/panes/ carries them out on the panes that exist (InvalidateViews).

// Pane bits of a repaint code.
enum PaneBit : int {
    kPaneTracksView = 2,
    kPaneOverview = 4,
    kPaneRuler = 8,
    kPaneTrackHeaders = 16,
};

// Every pane at once: after the project changed as a whole (undo, redo, open, default project).
inline constexpr int kRepaintAllPanes = kPaneTracksView | kPaneOverview | kPaneRuler | kPaneTrackHeaders;
static_assert(kRepaintAllPanes == 30);
