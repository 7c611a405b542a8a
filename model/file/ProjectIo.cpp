#include "model/file/ProjectIo.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFile.h"
#include "model/file/ProjectFileWriter.h"
#include "model/file/ProjectPaths.h"
#include "model/file/RegularFiles.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/ClipDurations.h"
#include "model/project/ClipLinkRecord.h"
#include "model/project/Film.h"
#include "model/project/FirstByNumber.h"
#include "model/project/FvrDirObject.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/TreeNodeInfo.h"
#include "model/project/TreeNodeInfoArray.h"
#include "model/project/ZoomHistory.h"
#include "model/settings/SettingsSections.h"
#include "platform/ArchiveException.h"
#include "platform/AtomicFileWrite.h"
#include "platform/ReusedBlock.h"
#include "platform/UiServices.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

bool IsReadableRect(const ScreenRect& rect, bool mayBeEmpty)
{
    const int limit = CProjectFile::kMaxScreenCoordinate;
    for (int value : {rect.left, rect.top, rect.right, rect.bottom}) {
        if (!InRange(value, -limit, limit))
            return false;
    }
    return mayBeEmpty ? rect.right >= rect.left && rect.bottom >= rect.top
                      : rect.right > rect.left && rect.bottom > rect.top;
}

bool IsReadableSize(const QSize& size)
{
    return InRange(size.width(), 0, CProjectFile::kMaxScreenCoordinate)
        && InRange(size.height(), 0, CProjectFile::kMaxScreenCoordinate);
}

// What a frame reports is written only where the reader will take it back; the rest keeps the
// values read or written last.
FrameWindowLayout ReadableWindowLayout(const FrameWindowLayout& reported, const FrameWindowLayout& fallback)
{
    FrameWindowLayout layout = reported;
    if (!IsReadableRect(layout.frameRect, false))
        layout.frameRect = fallback.frameRect;
    if (!IsReadableRect(layout.viewerRect, true))
        layout.viewerRect = fallback.viewerRect;
    if (!InRange(layout.viewerState, kBarFloating, kBarHidden))
        layout.viewerState = fallback.viewerState;
    return layout;
}

ClipCollectionBarLayout ReadableBarLayout(const ClipCollectionBarLayout& reported, const ClipCollectionBarLayout& fallback)
{
    const int limit = CProjectFile::kMaxScreenCoordinate;
    ClipCollectionBarLayout layout = reported;
    if (!InRange(layout.dockState, kBarFloating, kBarHidden))
        layout.dockState = fallback.dockState;
    if (!InRange(layout.position.x(), -limit, limit) || !InRange(layout.position.y(), -limit, limit))
        layout.position = fallback.position;
    if (!IsReadableSize(layout.verticalSize))
        layout.verticalSize = fallback.verticalSize;
    if (!IsReadableSize(layout.horizontalSize))
        layout.horizontalSize = fallback.horizontalSize;
    if (!IsReadableSize(layout.floatingSize))
        layout.floatingSize = fallback.floatingSize;
    for (int i = 0; i < 3; ++i) {
        if (!InRange(layout.paneWidth[i], -1, limit))
            layout.paneWidth[i] = fallback.paneWidth[i];
    }
    return layout;
}

// A message and, on a second line, what went wrong when that is known.
QString WithReason(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : text + u'\n' + reason;
}

void ShowSaveFailure(const QString& reason)
{
    UiServices().MessageBox(WithReason(QStringLiteral("Can't save the active project"), reason),
                            QStringLiteral("Save project"), MsgIcon::Error, MsgButtons::Ok);
}

void ShowRestoreFailure(const QString& reason = QString())
{
    UiServices().MessageBox(WithReason(QStringLiteral("Can't restore saved project"), reason),
                            QStringLiteral("Restore project"), MsgIcon::Error, MsgButtons::Ok);
}

void ShowUnplacedClips(int count)
{
    const QString text = count == 1
                             ? QStringLiteral("1 clip of the project could not be placed: it overlaps another "
                                              "clip of its track.")
                             : QStringLiteral("%1 clips of the project could not be placed: each overlaps another "
                                              "clip of its track.")
                                   .arg(count);
    UiServices().MessageBox(text, QStringLiteral("Open Project"), MsgIcon::Exclamation, MsgButtons::Ok);
}

// The numbers the clip records refer to. Every clip is numbered before the first record, so that
// links can name clips of later tracks; only the collection's sources and the tracks' clips have
// numbers, and a reference to anything else would name a wrong one.
struct SaveNumbers
{
    QHash<const CSrc*, qint32> sources;
    QHash<const CFilm*, qint32> clips;
};

SaveNumbers NumberClips(const std::vector<std::unique_ptr<CSrc>>& sources,
                        const std::vector<std::unique_ptr<CTrack>>& tracks)
{
    SaveNumbers numbers;
    numbers.sources.reserve(qsizetype(sources.size()));
    for (const auto& source : sources)
        numbers.sources.insert(source.get(), source->m_nSaveNumber);
    std::size_t clipCount = 0;
    for (const auto& track : tracks)
        clipCount += track->GetClips().size();
    numbers.clips.reserve(qsizetype(clipCount));
    qint32 next = 1;
    for (const auto& track : tracks) {
        for (const auto& clip : track->GetClips()) {
            clip->m_nSaveNumber = next++;
            numbers.clips.insert(clip.get(), clip->m_nSaveNumber);
        }
    }
    return numbers;
}

// Every field of out from the clip (its links included), so that one record can take clip after clip.
void FillClipRecord(const CFilm& clip, const CTrack& track, const SaveNumbers& numbers, ProjectFileClip& out)
{
    out.number = clip.m_nSaveNumber;
    out.sourceNumber = numbers.sources.value(clip.m_pSrc, -1);
    out.trackNumber = track.m_nNumber;
    out.selected = clip.m_bSelected;
    out.name = clip.m_strName;
    out.sourceLength = clip.m_dSourceLength;
    out.start = clip.m_dStart;
    out.duration = clip.m_dDuration;
    out.inPoint = clip.m_dInPoint;
    out.fadeIn = clip.m_dFadeIn;
    out.fadeOut = clip.m_dFadeOut;
    out.level = clip.m_dLevel;
    out.flags = clip.m_nFlags;
    out.fadeInFromTrack = clip.m_bFadeInFromTrack;
    out.fadeOutFromTrack = clip.m_bFadeOutFromTrack;
    out.links.clear();
    for (const CFilm* partner : clip.GetLinks()) {
        const auto number = numbers.clips.constFind(partner);
        if (number != numbers.clips.constEnd())
            out.links.push_back(*number);
    }
}

} // namespace

CProjectIo::CProjectIo(CStrovanderDoc& doc) : m_doc(doc) {}

CProjectIo::~CProjectIo() = default;

// ---- saving

ProjectFileContents CProjectIo::CollectSettings()
{
    ProjectFileContents contents;
    ProjectFileHead& head = contents.head;
    head.minorVersion = 1;
    head.snapshotsType = m_doc.m_nSnapshotsType;
    head.slideShowDuration = g_dSlideShowDuration;
    head.stillImageDuration = g_dStillImageDuration;
    head.liveDuration = g_dLiveDuration;
    head.workAreaStop = m_doc.m_state.GetVisibleStop();
    head.workAreaStart = m_doc.m_state.GetVisibleStart();
    head.projectSize = m_doc.m_dProjectSize;
    head.timeMark = m_doc.m_dTimeMark;
    head.exclusiveSolo = m_doc.m_bExclusiveSolo;
    head.pickRedLine = m_doc.m_bPickRedLine;
    head.timeDisplayMode = m_doc.m_nTimeDisplayMode;
    head.rangeStart = m_doc.m_dRangeStart;
    head.rangeStop = m_doc.m_dRangeStop;
    head.playbackStartType = m_doc.m_nPlaybackStartType;
    head.loadClipFilterIndex = m_doc.m_nLoadClipFilterIndex;
    head.loadSourceFilterIndex = m_doc.m_nLoadSourceFilterIndex;
    head.undoDepth = m_doc.GetUndoDepth();
    head.repeatClipValue = m_doc.m_nRepeatClipValue;
    head.firstVisibleTrack = m_doc.m_nFirstVisibleTrack;
    head.dirViewFilterIndex = m_doc.m_nDirViewFilterIndex;

    const auto& tracks = m_doc.m_state.GetTracks();
    contents.tracks.reserve(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        CTrack& track = *tracks[i];
        track.m_nNumber = int(i);
        ProjectFileTrack& out = contents.tracks.emplace_back();
        out.kind = track.GetKind();
        out.height = track.GetHeight();
        out.state = track.m_nState;
        out.name = track.m_strName;
        out.shown = track.m_bShown;
        out.direction = track.m_nDirection;
        out.precision = track.m_nPrecision;
        out.regionLeft = track.m_nTitleX;
        out.regionTop = track.m_nTitleY;
        out.regionHeight = track.m_nTitleHeight;
        out.regionWidth = track.m_nTitleWidth;
        out.speed = track.m_dSpeed;
        out.number = track.m_nNumber;
        out.fadeIn = track.m_dFadeIn;
        out.fadeOut = track.m_dFadeOut;
        out.volume = track.m_dVolume;
    }

    CViewRegistry& registry = CViewRegistry::Instance();
    FrameWindowLayout window = m_window;
    if (registry.frame && registry.frame->GetWindowLayout(window))
        window = ReadableWindowLayout(window, m_window);
    contents.window = window;
    ClipCollectionBarLayout bar = m_bar;
    if (registry.clipCollection && registry.clipCollection->GetProjectLayout(bar))
        bar = ReadableBarLayout(bar, m_bar);
    contents.clipCollectionBar = bar;

    for (const auto& favourite : m_doc.m_favourites) {
        if (favourite)
            contents.favourites.push_back({favourite->m_strName, favourite->m_strPath, favourite->m_nFilterIndex});
    }
    for (const auto& dir : m_doc.m_treeDirs) {
        // An empty slot keeps its place as an empty record.
        contents.treeDirs.push_back(dir ? ProjectFileTreeDir{dir->m_strPath, dir->m_nExpanded != 0} : ProjectFileTreeDir{});
    }

    contents.sources.reserve(m_doc.m_sources.size());
    for (std::size_t i = 0; i < m_doc.m_sources.size(); ++i) {
        CSrc& source = *m_doc.m_sources[i];
        source.m_nSaveNumber = int(i);
        ProjectFileSource& out = contents.sources.emplace_back();
        out.number = source.m_nSaveNumber;
        out.fullPath = source.m_strPath;
        out.relativePath = MakeRelativePath(source.m_strPath, m_doc.GetProjectDir());
        out.name = source.m_strName;
        out.modified = source.m_strModified;
        out.kind = source.m_nKind;
        out.duration = source.m_dDuration;
        out.size = source.m_nSize;
        out.height = source.m_nHeight;
        out.width = source.m_nWidth;
    }
    return contents;
}

ProjectFileContents CProjectIo::CollectContents()
{
    ProjectFileContents contents = CollectSettings();
    const auto& tracks = m_doc.m_state.GetTracks();
    const SaveNumbers numbers = NumberClips(m_doc.m_sources, tracks);
    contents.clips.reserve(std::size_t(numbers.clips.size()));
    for (const auto& track : tracks) {
        for (const auto& clip : track->GetClips())
            FillClipRecord(*clip, *track, numbers, contents.clips.emplace_back());
    }
    return contents;
}

QByteArray CProjectIo::ProjectFileBytes()
{
    return WriteProjectFile(CollectSettings());
}

QByteArray CProjectIo::WriteProjectFile(const ProjectFileContents& settings)
{
    const auto& tracks = m_doc.m_state.GetTracks();
    const SaveNumbers numbers = NumberClips(m_doc.m_sources, tracks);
    qsizetype expected = CProjectFile::EstimatedBytes(settings);
    std::size_t clipCount = 0;
    for (const auto& track : tracks) {
        clipCount += track->GetClips().size();
        for (const auto& clip : track->GetClips())
            expected += CProjectFile::kMinClipBytes + clip->m_strName.size() + 4 * qsizetype(clip->GetLinks().size());
    }

    CProjectFileWriter writer(expected);
    CProjectFile::WriteSettings(writer, settings);
    writer.WriteCount(clipCount);
    ProjectFileClip record; // each clip in turn, so that no clip costs an allocation of its own
    for (const auto& track : tracks) {
        for (const auto& clip : track->GetClips()) {
            FillClipRecord(*clip, *track, numbers, record);
            writer.WriteClip(record);
        }
    }
    return writer.TakeBytes();
}

bool CProjectIo::SaveProject(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString previousPath = m_doc.GetProjectPath();
    QString reason;
    ProjectFileContents contents; // all but the clips
    if (!WriteProjectFileTo(target, contents, reason)) {
        m_doc.SetProjectPath(previousPath);
        ShowSaveFailure(reason);
        return false;
    }
    m_window = contents.window;
    m_bar = contents.clipCollectionBar;
    m_doc.SetModifiedFlag(false);
    return true;
}

bool CProjectIo::SaveCopy(const QString& path, QString& reason)
{
    const QString previousPath = m_doc.GetProjectPath();
    ProjectFileContents contents;
    const bool saved = WriteProjectFileTo(QFileInfo(path).absoluteFilePath(), contents, reason);
    // The document stays the user's project, with its own file and its unsaved changes.
    m_doc.SetProjectPath(previousPath);
    return saved;
}

bool CProjectIo::WriteProjectFileTo(const QString& target, ProjectFileContents& contents, QString& reason)
{
    // Relative paths are made against the directory of the file being written.
    m_doc.SetProjectPath(target);
    bool saved = false;
    try {
        contents = CollectSettings();
        if (contents.tracks.empty()) {
            reason = QStringLiteral("the project has no track");
        } else {
            const QByteArray bytes = WriteProjectFile(contents);
            // Never put in place a file that this program would not open again exactly as it is.
            const ProjectFileReadResult read = CProjectFile::Check(bytes);
            if (!read.Ok())
                reason = read.reason;
            else if (!read.repairs.isEmpty())
                reason = read.repairs.constFirst();
            else
                saved = WriteFileAtomically(target, bytes, reason);
        }
    } catch (const CArchiveException&) {
        reason = QStringLiteral("a text of the project is too long for a project file");
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("there is not enough memory");
    }
    return saved;
}

bool CProjectIo::WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& reason)
{
    // A directory, FIFO or device in the target's place is not replaced by a project.
    if (PathExists(path) && !IsRegularFile(path)) {
        reason = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    return ::WriteFileAtomically(path, bytes, &reason);
}

// ---- opening

CProjectIo::OpenResult CProjectIo::OpenProject(const QString& path)
{
    const QString source = QFileInfo(path).absoluteFilePath();
    QByteArray bytes;
    // Only a regular file is read (a FIFO or device would wait or never end); an empty file holds
    // no project either. The open project then stays as it was.
    if (!ReadRegularFile(source, kMaxProjectFileBytes, bytes) || bytes.isEmpty()) {
        ShowRestoreFailure();
        return OpenResult::NotRead;
    }

    ProjectFileContents contents;
    const ProjectFileReadResult read = CProjectFile::Read(bytes, contents);
    if (!read.Ok()) {
        bytes = QByteArray();
        if (read.error == ProjectFileError::DamagedClips)
            UiServices().MessageBox(WithReason(QStringLiteral("Data error."), read.reason), QStringLiteral("Open Project"),
                                    MsgIcon::Exclamation, MsgButtons::Ok);
        FailOpen(read.reason);
        return OpenResult::Failed;
    }

    // Relative source paths are resolved against the directory of the file being read.
    m_doc.SetProjectPath(source);
    bool loaded = false;
    try {
        // The bytes are read no more: their pages, which the reading made, hold the lists the clips
        // are placed and bound by.
        loaded = LoadProject(std::move(contents), std::move(bytes));
    } catch (const std::bad_alloc&) {
        loaded = false;
    }
    if (!loaded) {
        FailOpen(QString());
        return OpenResult::Failed;
    }
    // Clips that could not be placed are in the file only: the user decides whether it keeps them.
    m_doc.SetModifiedFlag(m_nUnplacedClips > 0);
    return OpenResult::Opened;
}

void CProjectIo::FailOpen(const QString& reason)
{
    // The favourite directories are the user's own settings, saved at exit: a file that failed to
    // open must not wipe them.
    auto favourites = std::move(m_doc.m_favourites);
    m_doc.ClearProject(CStrovanderDoc::kClearForRead);
    m_doc.ResetToDefaultProject(CViewRegistry::Instance().tracksWindow);
    m_doc.m_favourites = std::move(favourites);
    // The default project is a new one: it never takes the name of the file that failed.
    m_doc.SetProjectPath(QString());
    m_doc.SetModifiedFlag(false);
    m_window = FrameWindowLayout();
    m_bar = ClipCollectionBarLayout();
    ShowRestoreFailure(reason);
}

bool CProjectIo::LoadProject(ProjectFileContents contents, QByteArray spentBytes)
{
    if (contents.tracks.empty())
        return false;
    CViewRegistry& registry = CViewRegistry::Instance();

    // The clips of the project being replaced are made over into the new one's clips: opening one
    // project after another then frees and allocates none of them.
    std::vector<std::unique_ptr<CFilm>> spareClips;
    m_doc.ClearProject(CStrovanderDoc::kClearForRead, &spareClips);
    // "Skip All" answers for one open only: a later open asks again.
    m_doc.m_bSkipMissingSources = false;
    m_nUnplacedClips = 0;
    ApplyHead(contents.head);
    ApplyTracks(contents.tracks);
    m_doc.LimitFirstVisibleTrack();

    m_window = contents.window;
    if (registry.frame)
        registry.frame->StoreProjectViewerPlacement(m_window.viewerRect, m_window.viewerState);
    m_bar = contents.clipCollectionBar;
    if (registry.clipCollection)
        registry.clipCollection->ApplyProjectLayout(m_bar);

    ApplyFavourites(contents.favourites);
    ApplyTreeDirs(contents.treeDirs);
    if (registry.frame)
        registry.frame->MoveFrameWindow(m_window.frameRect);

    if (!LoadSourceCollection(contents.sources))
        return false;
    bool placed = false;
    {
        CReusedBlock room(std::move(spentBytes));
        placed = LoadClips(std::move(contents.clips), &spareClips, &room);
    }
    m_doc.ReleaseLater(spareClips); // what the file did not need
    if (!placed)
        return false;
    ApplyLoadedProject();
    return true;
}

void CProjectIo::ApplyHead(const ProjectFileHead& head)
{
    m_doc.m_nSnapshotsType = head.snapshotsType;
    g_dSlideShowDuration = head.slideShowDuration;
    g_dStillImageDuration = head.stillImageDuration;
    g_dLiveDuration = head.liveDuration;
    m_doc.m_state.SetVisibleRange(head.workAreaStart, head.workAreaStop);
    m_doc.m_dProjectSize = head.projectSize;
    m_doc.m_dTimeMark = head.timeMark;
    m_doc.m_bExclusiveSolo = head.exclusiveSolo;
    m_doc.m_bPickRedLine = head.pickRedLine;
    m_doc.m_nTimeDisplayMode = head.timeDisplayMode;
    m_doc.BuildZoomScaleTable();
    m_doc.SetRange(head.rangeStart, head.rangeStop);
    m_doc.m_nPlaybackStartType = head.playbackStartType;

    // Values that remember a dialog's last choice: an index outside this system's filter list
    // (which depends on the picture formats it reads) takes its default rather than losing the project.
    const int filters = m_doc.GetOpenFilterCount();
    m_doc.m_nLoadClipFilterIndex = InRange(head.loadClipFilterIndex, 0, filters) ? head.loadClipFilterIndex : 1;
    m_doc.m_nLoadSourceFilterIndex = InRange(head.loadSourceFilterIndex, 0, filters) ? head.loadSourceFilterIndex : 1;
    m_doc.m_nDirViewFilterIndex = InRange(head.dirViewFilterIndex, 0, filters - 1) ? head.dirViewFilterIndex : 0;
    // The Repeat Clip dialog holds eight digits.
    m_doc.m_nRepeatClipValue = std::clamp(head.repeatClipValue, 1, kMaxRepeatClipValue);
    // Checked against the shown tracks once they are read.
    m_doc.m_nFirstVisibleTrack = head.firstVisibleTrack;
    // The document keeps the depth; the undo manager keeps the one it has.
    m_doc.SetUndoDepthSetting(head.undoDepth);
}

void CProjectIo::ApplyTracks(const std::vector<ProjectFileTrack>& tracks)
{
    ITracksWindow* window = CViewRegistry::Instance().tracksWindow;
    for (const ProjectFileTrack& in : tracks) {
        auto track = std::make_unique<CTrack>(0, 0);
        track->SetKind(in.kind);
        track->SetHeight(in.height);
        track->m_nState = in.state;
        track->m_strName = in.name;
        track->m_bShown = in.shown;
        track->m_nDirection = in.direction;
        track->m_nPrecision = in.precision;
        track->m_nTitleX = in.regionLeft;
        track->m_nTitleY = in.regionTop;
        track->m_nTitleHeight = in.regionHeight;
        track->m_nTitleWidth = in.regionWidth;
        track->m_dSpeed = in.speed;
        track->m_nNumber = in.number;
        track->m_dFadeIn = in.fadeIn;
        track->m_dFadeOut = in.fadeOut;
        track->m_dVolume = in.volume;
        track->UpdateColors();
        track->LoadKindIcon();
        track->SetWindow(window);
        m_doc.m_state.AppendTrack(std::move(track));
    }
}

void CProjectIo::ApplyFavourites(const std::vector<ProjectFileFavourite>& favourites)
{
    const int filters = m_doc.GetOpenFilterCount();
    for (const ProjectFileFavourite& favourite : favourites) {
        if (favourite.name.isEmpty() || favourite.path.isEmpty() || !IsExistingDirectory(favourite.path))
            continue;
        const int filter = InRange(favourite.filterIndex, 0, filters - 1) ? favourite.filterIndex : 0;
        m_doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(favourite.path, favourite.name, filter));
    }
}

void CProjectIo::ApplyTreeDirs(const std::vector<ProjectFileTreeDir>& dirs)
{
    // The project's records, every one with its flag, so that the next save keeps them all.
    m_doc.m_treeDirs.clear();
    for (const ProjectFileTreeDir& dir : dirs)
        m_doc.m_treeDirs.push_back(
            std::make_unique<CTreeNodeInfo>(dir.path, CTreeNodeInfo::kPlainImage, dir.expanded ? 1 : 0));
    // Taken before the tree lists anything: listing changes the records.
    const QStringList reopen = CTreeNodeInfoArray(m_doc.m_treeDirs).PathsToReopen();
    IClipCollectionPane* bar = CViewRegistry::Instance().clipCollection;
    if (bar && bar->ResetSourceTree()) {
        for (const QString& path : reopen)
            bar->SelectTreePath(path);
    }
}

void CProjectIo::ApplyLoadedProject()
{
    CViewRegistry& registry = CViewRegistry::Instance();
    CProjectState& state = m_doc.m_state;
    state.LayoutTracks(m_doc.m_nFirstVisibleTrack, registry.frame ? registry.frame->TracksViewClientHeight() : 0);
    if (registry.frame)
        registry.frame->ApplyProjectViewerPlacement();
    if (registry.clipCollection)
        registry.clipCollection->ApplyDockState(m_bar.dockState, m_bar.position);
    if (registry.frame)
        registry.frame->ResizeProjectViewerBar(state.GetTrackCount());
    // Every source entered with a use count of 0, and each clip placed counted one use of its own.
    m_doc.m_bRangeSet = m_doc.m_dRangeStop - m_doc.m_dRangeStart >= 1.0;
    m_doc.ShareUndoWithOpenedState();
    emit m_doc.stateReplaced();
    RefreshClipList();
    ShowVisibleRange(m_doc);
    if (registry.frame)
        registry.frame->RebuildTitleTasks(m_doc.m_dTimeMark);
    InvalidateViews(kRepaintAllPanes);
}

// ---- clips

bool CProjectIo::LoadClips(std::vector<ProjectFileClip> clips, std::vector<std::unique_ptr<CFilm>>* spareClips,
                           std::pmr::memory_resource* room)
{
    m_nUnplacedClips = 0;
    if (clips.empty())
        return true;
    const auto& tracks = m_doc.m_state.GetTracks();
    // The first track (in list order) and the first source (in collection order) with each number.
    std::pmr::vector<std::pair<qint32, CTrack*>> trackNumbers;
    trackNumbers.reserve(tracks.size());
    for (const auto& track : tracks)
        trackNumbers.emplace_back(track->m_nNumber, track.get());
    const CFirstByNumber<CTrack> trackByNumber(std::move(trackNumbers));
    std::pmr::vector<std::pair<qint32, CSrc*>> sourceNumbers;
    sourceNumbers.reserve(m_doc.m_sources.size());
    for (const auto& source : m_doc.m_sources)
        sourceNumbers.emplace_back(source->m_nSaveNumber, source.get());
    const CFirstByNumber<CSrc> sourceByNumber(std::move(sourceNumbers));

    // What the clips go in by: their track's place, then their start. A clip's partners' numbers
    // run in linkNumbers from its firstLink to the next clip's (a file holds far fewer than 2^32).
    struct Pending
    {
        std::unique_ptr<CFilm> clip;
        double start = 0.0;
        int place = 0;
        quint32 firstLink = 0;

        bool SameKey(const Pending& other) const { return place == other.place && start == other.start; }
        bool Before(const Pending& other) const
        {
            return place != other.place ? place < other.place : start < other.start;
        }
    };
    std::pmr::vector<Pending> pending(room);
    pending.reserve(clips.size());
    // Each record's name and partners' numbers go as soon as its clip is made (the numbers into one
    // list), so that the clips made after it take the memory they held rather than fresh pages.
    std::pmr::vector<qint32> linkNumbers(room);
    std::size_t linkCount = 0;
    for (const ProjectFileClip& in : clips)
        linkCount += in.links.size();
    linkNumbers.reserve(linkCount);
    // How many clips each track takes, and whether the file lists them in the order they go in.
    bool sorted = true;
    std::vector<std::size_t> entering(tracks.size(), 0);
    // Spare clips are taken in their order, which is the order they were made in.
    std::size_t nextSpare = 0;
    // A track's clips follow one another in a file: its place is looked up when the track changes.
    CTrack* track = nullptr;
    qint32 trackNumber = 0;
    int trackPlace = -1;
    for (ProjectFileClip& in : clips) {
        if (!track || in.trackNumber != trackNumber) {
            trackNumber = in.trackNumber;
            track = trackByNumber.Find(trackNumber);
            if (!track)
                continue;
            trackPlace = int(std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.get() == track; })
                             - tracks.begin());
        }
        // A clip of a source that was dropped finds none and is left out, without a message.
        CSrc* source = sourceByNumber.Find(in.sourceNumber);
        if (!source)
            continue;
        ++entering[std::size_t(trackPlace)];
        std::unique_ptr<CFilm> clip;
        if (spareClips && nextSpare < spareClips->size()) {
            clip = std::move((*spareClips)[nextSpare++]);
            clip->Renew();
        } else {
            clip = std::make_unique<CFilm>();
        }
        clip->m_nSaveNumber = in.number;
        clip->m_pSrc = source;
        clip->m_bSelected = in.selected;
        // A clip named as its source (most are) shares the source's text, so an open project keeps
        // one copy of each name rather than one per clip.
        if (in.name == source->m_strName && in.name.isNull() == source->m_strName.isNull()) {
            clip->m_strName = source->m_strName;
            in.name = QString();
        } else {
            clip->m_strName = std::move(in.name);
        }
        clip->m_dSourceLength = in.sourceLength;
        clip->m_dStart = in.start;
        clip->m_dDuration = in.duration;
        clip->m_dInPoint = in.inPoint;
        clip->m_dFadeIn = in.fadeIn;
        clip->m_dFadeOut = in.fadeOut;
        clip->m_dLevel = in.level;
        clip->m_nFlags = in.flags;
        clip->m_bFadeInFromTrack = in.fadeInFromTrack;
        clip->m_bFadeOutFromTrack = in.fadeOutFromTrack;
        clip->SetTrack(track);
        pending.push_back({std::move(clip), in.start, trackPlace, quint32(linkNumbers.size())});
        sorted = sorted && (pending.size() < 2 || !pending.back().Before(pending[pending.size() - 2]));
        linkNumbers.insert(linkNumbers.end(), in.links.begin(), in.links.end());
        in.links = std::vector<qint32>();
    }
    clips = std::vector<ProjectFileClip>(); // nothing points into the records any more

    // The clips enter from the last to the first: the frame takes the movie frame size from the
    // first movie video clip that enters a video track, and ignores every clip after it.
    if (IFrameServices* frame = CViewRegistry::Instance().frame) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            frame->SetVideoSizeFromClip(*it->clip);
            const quint32 movieVideo = CSrc::kVideo | CSrc::kMovie;
            if (tracks[std::size_t(it->place)]->IsVideoGroup() && (it->clip->m_nFlags & movieVideo) == movieVideo)
                break;
        }
    }

    // Entering from the last to the first, each before the first clip whose start is not lower,
    // leaves each track sorted by start with equal starts in file order. The same order, built by
    // a stable sort and entered so that every clip lands at or near the end, costs no shifting.
    // A file lists its clips track by track in time order, so the sort usually finds nothing to do.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        tracks[i]->ReserveClips(tracks[i]->GetClips().size() + entering[i]);
    // Only a file out of that order needs a list of places sorted by a stable sort.
    std::pmr::vector<std::size_t> order(room);
    if (!sorted) {
        order.resize(pending.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&pending](std::size_t a, std::size_t b) { return pending[a].Before(pending[b]); });
    }
    const auto placeInFile = [&](std::size_t i) { return sorted ? i : order[i]; };
    const std::span<const qint32> allLinks(linkNumbers);
    const auto linksOf = [&](std::size_t k) {
        const std::size_t end = k + 1 < pending.size() ? pending[k + 1].firstLink : allLinks.size();
        return allLinks.subspan(pending[k].firstLink, end - pending[k].firstLink);
    };

    std::pmr::vector<ClipLinkNumbers> records(room);
    records.reserve(pending.size());
    std::size_t runBegin = 0;
    while (runBegin < pending.size()) {
        // A run of equal starts on one track goes in backwards: each lands before the ones of its
        // run already there.
        std::size_t runEnd = runBegin + 1;
        const Pending& first = pending[placeInFile(runBegin)];
        while (runEnd < pending.size() && pending[placeInFile(runEnd)].SameKey(first))
            ++runEnd;
        if (runBegin + CFilm::kPrefetchAhead < pending.size())
            pending[placeInFile(runBegin + CFilm::kPrefetchAhead)].clip->Prefetch();
        for (std::size_t k = runEnd; k-- > runBegin;) {
            const std::size_t at = placeInFile(k);
            Pending& entry = pending[at];
            // A clip that overlaps another one of its track (a damaged file) is left out; the
            // ones before it keep their place.
            CFilm* inserted = tracks[std::size_t(entry.place)]->InsertClipSorted(std::move(entry.clip));
            if (inserted) {
                records.push_back({inserted, linksOf(at)});
                ++inserted->m_pSrc->m_nUseCount;
            }
            else
                ++m_nUnplacedClips;
        }
        runBegin = runEnd;
    }
    // Clips that did not enter go here, before any link points at them; the room of the lists that
    // ordered them goes back before the links take theirs.
    pending = std::pmr::vector<Pending>(room);
    order = std::pmr::vector<std::size_t>(room);

    m_doc.RestoreClipLinks(records, room);
    if (m_nUnplacedClips > 0)
        ShowUnplacedClips(m_nUnplacedClips);
    return true;
}
