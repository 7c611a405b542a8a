#pragma once
// Everything a project file (.svl) holds, field by field in file order, as plain values. The file
// is read into it completely (and checked) before anything of the open project changes, and a
// project is gathered into it before it is written.
#include "model/panes/ProjectLayout.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// The fixed head: the document's project-level settings.
struct ProjectFileHead
{
    qint32 minorVersion = 1;          // read and ignored
    quint16 snapshotsType = 0;        // "Snapshots Type"
    double slideShowDuration = 0.0;   // "Slide Show Duration"
    double stillImageDuration = 0.0;  // "Still image duration"
    double liveDuration = 0.0;        // "Live duration"
    double workAreaStop = 0.0;        // "Work Area Stop"
    double workAreaStart = 0.0;       // "Work Area Start"
    double projectSize = 0.0;         // "Project Size"
    double timeMark = 0.0;            // "Time Mark"
    bool exclusiveSolo = false;       // "Exclusive Solo Flag"
    bool pickRedLine = false;         // "Pick Red Line Flag"
    qint32 timeDisplayMode = 0;       // "TimeLine Conception"
    double rangeStart = 0.0;          // "Range Start"
    double rangeStop = 0.0;           // "Range Stop"
    qint32 playbackStartType = 1;     // "Playback Start Type"
    qint32 loadClipFilterIndex = 1;   // "Load Clip Dialog Filter Index"
    qint32 loadSourceFilterIndex = 1; // "Load Source File Dialog Filter Index"
    qint32 undoDepth = 100;           // "UndoRedo Depth"
    qint32 repeatClipValue = 1;       // "Repeat Clip Value"
    qint32 firstVisibleTrack = 0;     // "First Visible Track"
    qint32 dirViewFilterIndex = 0;    // "Dir view file filter index"

    bool operator==(const ProjectFileHead&) const = default;
};

struct ProjectFileTrack
{
    quint32 kind = 0;
    qint32 height = 0;
    qint32 state = 1;
    QString name;
    bool shown = true;
    qint32 direction = 0;
    qint32 precision = 0;
    qint32 regionLeft = 0;
    qint32 regionTop = 0;
    qint32 regionHeight = 0;
    qint32 regionWidth = 0;
    double speed = 0.0;
    qint32 number = 0; // the track's index when written; clips find their track by it
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double volume = 1.0;

    bool operator==(const ProjectFileTrack&) const = default;
};

struct ProjectFileFavourite
{
    QString name;
    QString path;
    qint32 filterIndex = 0;

    bool operator==(const ProjectFileFavourite&) const = default;
};

struct ProjectFileTreeDir
{
    QString path;
    bool expanded = false;

    bool operator==(const ProjectFileTreeDir&) const = default;
};

struct ProjectFileSource
{
    qint32 number = 0; // the source's index when written; clips find their source by it
    QString fullPath;
    QString relativePath; // to the project's directory, or the full path when outside it
    QString name;
    QString modified;
    quint32 kind = 0;
    double duration = 0.0;
    quint32 size = 0;
    qint32 height = 0;
    qint32 width = 0;

    bool operator==(const ProjectFileSource&) const = default;
};

struct ProjectFileClip
{
    qint32 number = 0; // 1, 2, ... track by track, clip by clip
    qint32 sourceNumber = 0;
    qint32 trackNumber = 0;
    bool selected = false;
    QString name;
    double sourceLength = 0.0;
    double start = 0.0;
    double duration = 0.0;
    double inPoint = 0.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double level = 1.0;
    quint32 flags = 0;
    bool fadeInFromTrack = false;
    bool fadeOutFromTrack = false;
    std::vector<qint32> links; // numbers of the linked clips, in link-list order

    bool operator==(const ProjectFileClip&) const = default;
};

struct ProjectFileContents
{
    ProjectFileHead head;
    std::vector<ProjectFileTrack> tracks;
    FrameWindowLayout window;
    ClipCollectionBarLayout clipCollectionBar;
    std::vector<ProjectFileFavourite> favourites;
    std::vector<ProjectFileTreeDir> treeDirs;
    std::vector<ProjectFileSource> sources;
    std::vector<ProjectFileClip> clips;

    bool operator==(const ProjectFileContents&) const = default;
};
