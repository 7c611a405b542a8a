#pragma once
// The clip collection bar's settings ("ClipCollectionBar Settings"): where and how large the bar is,
// which of its three panes are shown and how wide, and the directories its tree listed.
//
// The bar loads them when it is created and saves them when the main window closes. Without the
// section every value is its default. Each value that is missing or unusable takes its default on
// its own, except the six pane values, which are taken together or all take their defaults (and at
// least one pane is always shown), and the two tree lists, which are read together or left empty.
#include "model/settings/DockPlateState.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class CTreeNodeInfo;

struct ClipCollectionBarSettings
{
    quint32 dockState = CDockPlateState::kDocked; // "Dock State": 0 floating, 1 docked, 2 hidden
    QPoint topLeftPos{0, 0};                      // "TopLeft Pos": floating position
    QSize vrtSZ{300, 100};                        // "VrtSZ": docked at the left or right
    QSize hrzSZ{300, 100};                        // "HrzSZ": docked at the top or bottom
    QSize floatSZ{300, 100};                      // "FloatSZ": floating
    int treePaneCheck = 1;                        // "TreePaneCheck": 1 shown, 0 hidden
    int fileViewerPaneCheck = 1;                  // "FileViewerPaneCheck"
    int clipColPaneCheck = 1;                     // "ClipColPaneCheck"
    int treePaneWidth = 150;                      // "TreePaneWidth": pixels, -1 hidden at save time
    int fileViewerPaneWidth = 200;                // "FileViewerPaneWidth"
    int clipColPaneWidth = 0;                     // "ClipColPaneWidth"
    // "Tree Dirs Number" is their count; after loading both lists are equally long.
    QStringList treeDirPaths;                     // "TreeDir Paths": "" for an empty record
    std::vector<quint32> treeDirExpansions;       // "TreeDir Expansions": 0 for an empty record

    // The document's tree directory records as the two lists (a null record gives "" and 0).
    void SetTreeDirs(const std::vector<std::unique_ptr<CTreeNodeInfo>>& treeDirs);

    friend bool operator==(const ClipCollectionBarSettings&, const ClipCollectionBarSettings&) = default;
};

ClipCollectionBarSettings LoadClipCollectionBarSettings();
// Every value; the two lists only when there is at least one tree directory.
void SaveClipCollectionBarSettings(const ClipCollectionBarSettings& settings);
