#include "model/file/ProjectFile.h"

#include "model/project/Track.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// ---- writing

void WriteRect(CArchiveWriter& ar, const ScreenRect& rect)
{
    ar.WriteInt32(rect.left);
    ar.WriteInt32(rect.top);
    ar.WriteInt32(rect.right);
    ar.WriteInt32(rect.bottom);
}

void WriteSize(CArchiveWriter& ar, const QSize& size)
{
    ar.WriteInt32(size.width());
    ar.WriteInt32(size.height());
}

void WriteCount(CArchiveWriter& ar, std::size_t count)
{
    if (count > std::size_t(std::numeric_limits<qint32>::max()))
        throw CArchiveException(CArchiveException::Cause::BadCount, "too many records for a project file");
    ar.WriteInt32(qint32(count));
}

void WriteHead(CArchiveWriter& ar, const ProjectFileHead& head, std::size_t trackCount)
{
    ar.WriteInt32(head.minorVersion);
    ar.WriteUInt16(head.snapshotsType);
    ar.WriteDouble(head.slideShowDuration);
    ar.WriteDouble(head.stillImageDuration);
    ar.WriteDouble(head.liveDuration);
    ar.WriteDouble(head.workAreaStop);
    ar.WriteDouble(head.workAreaStart);
    ar.WriteDouble(head.projectSize);
    ar.WriteDouble(head.timeMark);
    ar.WriteBool(head.exclusiveSolo);
    ar.WriteBool(head.pickRedLine);
    ar.WriteInt32(head.timeDisplayMode);
    ar.WriteDouble(head.rangeStart);
    ar.WriteDouble(head.rangeStop);
    ar.WriteInt32(head.playbackStartType);
    ar.WriteInt32(head.loadClipFilterIndex);
    ar.WriteInt32(head.loadSourceFilterIndex);
    ar.WriteInt32(head.undoDepth);
    ar.WriteInt32(head.repeatClipValue);
    ar.WriteInt32(head.firstVisibleTrack);
    ar.WriteInt32(head.dirViewFilterIndex);
    WriteCount(ar, trackCount);
}

void WriteTrack(CArchiveWriter& ar, const ProjectFileTrack& track)
{
    ar.WriteUInt32(track.kind);
    ar.WriteInt32(track.height);
    ar.WriteInt32(track.state);
    ar.WriteString(track.name);
    ar.WriteBool(track.shown);
    ar.WriteInt32(track.direction);
    ar.WriteInt32(track.precision);
    ar.WriteInt32(track.regionLeft);
    ar.WriteInt32(track.regionTop);
    ar.WriteInt32(track.regionHeight);
    ar.WriteInt32(track.regionWidth);
    ar.WriteDouble(track.speed);
    ar.WriteInt32(track.number);
    ar.WriteDouble(track.fadeIn);
    ar.WriteDouble(track.fadeOut);
    ar.WriteDouble(track.volume);
}

void WriteBar(CArchiveWriter& ar, const ClipCollectionBarLayout& bar)
{
    ar.WriteInt32(bar.dockState);
    ar.WriteInt32(bar.position.x());
    ar.WriteInt32(bar.position.y());
    WriteSize(ar, bar.verticalSize);
    WriteSize(ar, bar.horizontalSize);
    WriteSize(ar, bar.floatingSize);
    for (bool shown : bar.paneShown)
        ar.WriteBool(shown);
    for (int width : bar.paneWidth)
        ar.WriteInt32(width);
}

void WriteSource(CArchiveWriter& ar, const ProjectFileSource& source)
{
    ar.WriteInt32(source.number);
    ar.WriteString(source.fullPath);
    ar.WriteString(source.relativePath);
    ar.WriteString(source.name);
    ar.WriteString(source.modified);
    ar.WriteUInt32(source.kind);
    ar.WriteDouble(source.duration);
    ar.WriteUInt32(source.size);
    ar.WriteInt32(source.height);
    ar.WriteInt32(source.width);
}

void WriteClip(CArchiveWriter& ar, const ProjectFileClip& clip)
{
    ar.WriteInt32(clip.number);
    ar.WriteInt32(clip.sourceNumber);
    ar.WriteInt32(clip.trackNumber);
    ar.WriteBool(clip.selected);
    ar.WriteString(clip.name);
    ar.WriteDouble(clip.sourceLength);
    ar.WriteDouble(clip.start);
    ar.WriteDouble(clip.duration);
    ar.WriteDouble(clip.inPoint);
    ar.WriteDouble(clip.fadeIn);
    ar.WriteDouble(clip.fadeOut);
    ar.WriteDouble(clip.level);
    ar.WriteUInt32(clip.flags);
    ar.WriteBool(clip.fadeInFromTrack);
    ar.WriteBool(clip.fadeOutFromTrack);
    WriteCount(ar, clip.links.size());
    for (qint32 link : clip.links)
        ar.WriteInt32(link);
}

// ---- reading

// A field outside its range.
struct CheckFailure
{
    std::string reason;
};

void Require(bool condition, const char* reason)
{
    if (!condition)
        throw CheckFailure{reason};
}

double ReadFinite(CArchiveReader& ar, const char* field)
{
    const double value = ar.ReadDouble();
    Require(std::isfinite(value), field);
    return value;
}

double ReadNonNegative(CArchiveReader& ar, const char* field)
{
    const double value = ReadFinite(ar, field);
    Require(value >= 0.0, field);
    return value;
}

qint32 ReadInRange(CArchiveReader& ar, qint32 low, qint32 high, const char* field)
{
    const qint32 value = ar.ReadInt32();
    Require(value >= low && value <= high, field);
    return value;
}

// A count of records of at least minBytes each that the remaining bytes can hold.
qint32 ReadRecordCount(CArchiveReader& ar, qint64 minBytes, const char* field)
{
    const qint32 count = ar.ReadInt32();
    Require(count >= 0, field);
    ar.CheckCount(quint64(count), quint64(minBytes));
    return count;
}

ScreenRect ReadRect(CArchiveReader& ar, bool mayBeEmpty, const char* field)
{
    ScreenRect rect;
    const qint32 limit = CProjectFile::kMaxScreenCoordinate;
    rect.left = ReadInRange(ar, -limit, limit, field);
    rect.top = ReadInRange(ar, -limit, limit, field);
    rect.right = ReadInRange(ar, -limit, limit, field);
    rect.bottom = ReadInRange(ar, -limit, limit, field);
    if (mayBeEmpty)
        Require(rect.right >= rect.left && rect.bottom >= rect.top, field);
    else
        Require(rect.right > rect.left && rect.bottom > rect.top, field);
    return rect;
}

QSize ReadSize(CArchiveReader& ar, const char* field)
{
    const qint32 width = ReadInRange(ar, 0, CProjectFile::kMaxScreenCoordinate, field);
    const qint32 height = ReadInRange(ar, 0, CProjectFile::kMaxScreenCoordinate, field);
    return QSize(width, height);
}

qint32 ReadHead(CArchiveReader& ar, ProjectFileHead& head)
{
    head.minorVersion = ar.ReadInt32();
    head.snapshotsType = ar.ReadUInt16();
    head.slideShowDuration = ReadFinite(ar, "slide show duration");
    head.stillImageDuration = ReadFinite(ar, "still image duration");
    head.liveDuration = ReadFinite(ar, "live duration");
    Require(head.slideShowDuration > 0.0 && head.stillImageDuration > 0.0 && head.liveDuration > 0.0,
            "clip durations");
    head.workAreaStop = ReadFinite(ar, "work area stop");
    head.workAreaStart = ReadFinite(ar, "work area start");
    Require(head.workAreaStart < head.workAreaStop, "work area");
    head.projectSize = ReadFinite(ar, "project size");
    Require(head.projectSize > 0.0, "project size");
    head.timeMark = ReadFinite(ar, "time mark");
    head.exclusiveSolo = ar.ReadBool();
    head.pickRedLine = ar.ReadBool();
    head.timeDisplayMode = ReadInRange(ar, 0, 2, "time display mode");
    head.rangeStart = ReadFinite(ar, "range start");
    head.rangeStop = ReadFinite(ar, "range stop");
    head.playbackStartType = ReadInRange(ar, 0, 1, "playback start type");
    head.loadClipFilterIndex = ar.ReadInt32();
    head.loadSourceFilterIndex = ar.ReadInt32();
    head.undoDepth = ReadInRange(ar, 1, 100, "undo depth");
    head.repeatClipValue = ar.ReadInt32();
    head.firstVisibleTrack = ar.ReadInt32();
    head.dirViewFilterIndex = ar.ReadInt32();
    const qint32 trackCount = ar.ReadInt32();
    Require(trackCount >= 0, "track count");
    if (trackCount > 0)
        ar.CheckCount(quint64(trackCount), quint64(CProjectFile::kMinTrackBytes));
    return trackCount;
}

ProjectFileTrack ReadTrack(CArchiveReader& ar)
{
    ProjectFileTrack track;
    track.kind = ar.ReadUInt32();
    Require(CTrack::IsValidKind(track.kind), "track kind");
    track.height = ar.ReadInt32();
    Require(track.height == CTrack::kHeightSmall || track.height == CTrack::kHeightMedium
                || track.height == CTrack::kHeightLarge,
            "track height");
    track.state = ReadInRange(ar, CTrack::kStateNormal, CTrack::kStateMute, "track state");
    track.name = ar.ReadString();
    track.shown = ar.ReadBool();
    track.direction = ReadInRange(ar, 0, 3, "title direction");
    track.precision = ReadInRange(ar, 0, 3, "title precision");
    track.regionLeft = ReadInRange(ar, 0, CProjectFile::kMaxTitleRegionValue, "title region");
    track.regionTop = ReadInRange(ar, 0, CProjectFile::kMaxTitleRegionValue, "title region");
    track.regionHeight = ReadInRange(ar, 0, CProjectFile::kMaxTitleRegionValue, "title region");
    track.regionWidth = ReadInRange(ar, 0, CProjectFile::kMaxTitleRegionValue, "title region");
    track.speed = ReadNonNegative(ar, "title speed");
    track.number = ar.ReadInt32();
    track.fadeIn = ReadNonNegative(ar, "track fade-in");
    track.fadeOut = ReadNonNegative(ar, "track fade-out");
    track.volume = ReadNonNegative(ar, "track volume");
    Require(track.volume <= 1.0, "track volume");
    return track;
}

void ReadWindow(CArchiveReader& ar, FrameWindowLayout& window)
{
    window.frameRect = ReadRect(ar, false, "main window rectangle");
    window.viewerRect = ReadRect(ar, true, "project viewer rectangle");
    window.viewerState = ReadInRange(ar, kBarFloating, kBarHidden, "project viewer state");
}

void ReadBar(CArchiveReader& ar, ClipCollectionBarLayout& bar)
{
    const qint32 limit = CProjectFile::kMaxScreenCoordinate;
    bar.dockState = ReadInRange(ar, kBarFloating, kBarHidden, "clip collection bar state");
    const qint32 x = ReadInRange(ar, -limit, limit, "clip collection bar position");
    const qint32 y = ReadInRange(ar, -limit, limit, "clip collection bar position");
    bar.position = QPoint(x, y);
    bar.verticalSize = ReadSize(ar, "clip collection bar size");
    bar.horizontalSize = ReadSize(ar, "clip collection bar size");
    bar.floatingSize = ReadSize(ar, "clip collection bar size");
    for (bool& shown : bar.paneShown)
        shown = ar.ReadBool();
    for (int& width : bar.paneWidth)
        width = ReadInRange(ar, -1, limit, "clip collection pane width");
}

ProjectFileSource ReadSource(CArchiveReader& ar)
{
    ProjectFileSource source;
    source.number = ar.ReadInt32();
    source.fullPath = ar.ReadString();
    source.relativePath = ar.ReadString();
    source.name = ar.ReadString();
    source.modified = ar.ReadString();
    source.kind = ar.ReadUInt32();
    Require((source.kind & ~CProjectFile::kKnownSourceKindBits) == 0, "source kind");
    source.duration = ReadNonNegative(ar, "source duration");
    source.size = ar.ReadUInt32();
    source.height = ReadInRange(ar, 0, CProjectFile::kMaxFrameSide, "source frame height");
    source.width = ReadInRange(ar, 0, CProjectFile::kMaxFrameSide, "source frame width");
    return source;
}

ProjectFileClip ReadClip(CArchiveReader& ar)
{
    ProjectFileClip clip;
    clip.number = ar.ReadInt32();
    clip.sourceNumber = ar.ReadInt32();
    clip.trackNumber = ar.ReadInt32();
    clip.selected = ar.ReadBool();
    clip.name = ar.ReadString();
    clip.sourceLength = ReadNonNegative(ar, "clip source length");
    clip.start = ReadFinite(ar, "clip start");
    clip.duration = ReadNonNegative(ar, "clip duration");
    Require(std::isfinite(clip.start + clip.duration), "clip end");
    clip.inPoint = ReadFinite(ar, "clip in-point");
    clip.fadeIn = ReadNonNegative(ar, "clip fade-in");
    clip.fadeOut = ReadNonNegative(ar, "clip fade-out");
    clip.level = ReadNonNegative(ar, "clip level");
    Require(clip.level <= 1.0, "clip level");
    clip.flags = ar.ReadUInt32();
    Require((clip.flags & ~CProjectFile::kKnownClipFlagBits) == 0, "clip flags");
    clip.fadeInFromTrack = ar.ReadBool();
    clip.fadeOutFromTrack = ar.ReadBool();
    const qint32 linkCount = ReadRecordCount(ar, 4, "link count");
    clip.links.reserve(std::size_t(linkCount));
    for (qint32 i = 0; i < linkCount; ++i)
        clip.links.push_back(ar.ReadInt32());
    return clip;
}

} // namespace

QByteArray CProjectFile::Write(const ProjectFileContents& contents)
{
    CArchiveWriter ar;
    WriteHead(ar, contents.head, contents.tracks.size());
    for (const ProjectFileTrack& track : contents.tracks)
        WriteTrack(ar, track);

    WriteRect(ar, contents.window.frameRect);
    WriteRect(ar, contents.window.viewerRect);
    ar.WriteInt32(contents.window.viewerState);
    WriteBar(ar, contents.clipCollectionBar);

    WriteCount(ar, contents.favourites.size());
    for (const ProjectFileFavourite& favourite : contents.favourites) {
        ar.WriteString(favourite.name);
        ar.WriteString(favourite.path);
        ar.WriteInt32(favourite.filterIndex);
    }
    WriteCount(ar, contents.treeDirs.size());
    for (const ProjectFileTreeDir& dir : contents.treeDirs) {
        ar.WriteString(dir.path);
        ar.WriteBool(dir.expanded);
    }
    WriteCount(ar, contents.sources.size());
    for (const ProjectFileSource& source : contents.sources)
        WriteSource(ar, source);
    WriteCount(ar, contents.clips.size());
    for (const ProjectFileClip& clip : contents.clips)
        WriteClip(ar, clip);
    return ar.TakeBuffer();
}

ProjectFileReadResult CProjectFile::Read(QByteArrayView bytes, ProjectFileContents& contents)
{
    CArchiveReader ar(bytes);
    ProjectFileContents read;
    bool inClips = false;
    bool failed = false;
    ProjectFileReadResult result;
    try {
        const qint32 trackCount = ReadHead(ar, read.head);
        if (trackCount == 0) {
            result.error = ProjectFileError::NoTracks;
            result.position = ar.Position();
            result.reason = QStringLiteral("no tracks");
            return result;
        }
        read.tracks.reserve(std::size_t(trackCount));
        for (qint32 i = 0; i < trackCount; ++i)
            read.tracks.push_back(ReadTrack(ar));

        ReadWindow(ar, read.window);
        ReadBar(ar, read.clipCollectionBar);

        const qint32 favouriteCount = ReadRecordCount(ar, kMinFavouriteBytes, "favourite count");
        read.favourites.reserve(std::size_t(favouriteCount));
        for (qint32 i = 0; i < favouriteCount; ++i) {
            ProjectFileFavourite favourite;
            favourite.name = ar.ReadString();
            favourite.path = ar.ReadString();
            favourite.filterIndex = ar.ReadInt32();
            read.favourites.push_back(std::move(favourite));
        }
        const qint32 dirCount = ReadRecordCount(ar, kMinTreeDirBytes, "tree directory count");
        read.treeDirs.reserve(std::size_t(dirCount));
        for (qint32 i = 0; i < dirCount; ++i) {
            ProjectFileTreeDir dir;
            dir.path = ar.ReadString();
            dir.expanded = ar.ReadBool();
            read.treeDirs.push_back(std::move(dir));
        }
        const qint32 sourceCount = ReadRecordCount(ar, kMinSourceBytes, "source count");
        read.sources.reserve(std::size_t(sourceCount));
        for (qint32 i = 0; i < sourceCount; ++i)
            read.sources.push_back(ReadSource(ar));

        inClips = true;
        const qint32 clipCount = ReadRecordCount(ar, kMinClipBytes, "clip count");
        read.clips.reserve(std::size_t(clipCount));
        for (qint32 i = 0; i < clipCount; ++i)
            read.clips.push_back(ReadClip(ar));
    } catch (const CArchiveException& e) {
        failed = true;
        result.reason = QString::fromStdString(e.what());
    } catch (const CheckFailure& e) {
        failed = true;
        result.reason = QString::fromStdString(e.reason);
    }
    result.position = ar.Position();
    if (failed) {
        result.error = inClips ? ProjectFileError::DamagedClips : ProjectFileError::Damaged;
        return result;
    }
    contents = std::move(read);
    return result;
}
