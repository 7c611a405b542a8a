/*
 * Converts a project between ProjectFileContents and its binary form. The form holds the head,
 * tracks, window, clip collection bar, favourites, tree directories, sources and clips, with the
 * lists after the head each following a count, in the same order on both sides. Reading goes
 * through CFieldReader, which notes the name and starting byte of each field. A value that cannot
 * stand throws a Refusal and ends the read, while an unusable value with a substitute is replaced
 * and logged as a repair. Read and Check share ReadFile, and Check keeps nothing; Write sizes its
 * writer with EstimatedBytes, then writes WriteSettings' part and then the clips.
 */
#include "model/file/ProjectFile.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectFileWriter.h"
#include "model/project/ClipDurations.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "platform/ArchiveReader.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// ---- reading

// The file cannot be read: what is wrong, and where.
struct Refusal
{
    // Holds the finished message, with record, field and byte already in it, so ReadFile can
    // return it as it is.
    QString text;
};

// The English locale groups digits the same way on every system: 1214 becomes "1,214".
QString Grouped(qint64 value) { return QLocale(QLocale::English).toString(value); }

// Uses the default form of QString::number, with six significant digits: 0.1234567 shows as
// "0.123457".
QString Shown(double value) { return QString::number(value); }

// Reads the fields of the file one by one, knowing which record and field it is in, so that a
// refusal or a repair can say what was wrong and at which byte the field starts.
class CFieldReader
{
public:
    // keepTexts false: texts are checked and passed over, never built (the save's check).
    CFieldReader(QByteArrayView bytes, bool keepTexts) : m_ar(bytes), m_keepTexts(keepTexts) {}

    // The record the next fields belong to ("track", 3 for "track 3"); named only when a refusal
    // or a repair is told.
    void SetRecord(const char* kind, qint64 number)
    {
        m_recordKind = kind;
        m_recordNumber = number;
    }
    // The head and the blocks.
    void ClearRecord() { m_recordKind = nullptr; }
    // The byte offset of the next unread field.
    qint64 Position() const { return m_ar.Position(); }
    // Hands over the collected repairs and empties the list.
    QStringList TakeRepairs() { return std::exchange(m_repairs, QStringList()); }

    qint32 Int(const char* field)
    {
        // The field is recorded before the read, so an archive exception thrown by the read is
        // described with this field and its start.
        Begin(field);
        return m_ar.ReadInt32();
    }
    quint32 UInt(const char* field)
    {
        Begin(field);
        return m_ar.ReadUInt32();
    }
    quint16 UInt16(const char* field)
    {
        Begin(field);
        return m_ar.ReadUInt16();
    }
    bool Bool(const char* field)
    {
        Begin(field);
        return m_ar.ReadBool();
    }
    QString Text(const char* field)
    {
        Begin(field);
        if (m_keepTexts)
            return m_ar.ReadString();
        // Returns an empty text while the archive still moves past the string.
        m_ar.SkipString();
        return QString();
    }
    double Double(const char* field)
    {
        Begin(field);
        return m_ar.ReadDouble();
    }

    // A time in milliseconds. Only a time that no conversion can use refuses the file.
    double Time(const char* field)
    {
        const double value = Double(field);
        // Negative times pass; only NaN and the infinities refuse the file.
        if (!std::isfinite(value))
            Refuse(QStringLiteral("%1 is not a finite time").arg(QLatin1String(field)));
        return value;
    }
    // A time that cannot be negative: below 0 it is 0.
    double Length(const char* field)
    {
        const double value = Time(field);
        // A fade-in of -2.5, for example, is reported and read as 0.
        if (value >= 0.0)
            return value;
        Repair(QStringLiteral("%1 %2 is below 0").arg(QLatin1String(field), Shown(value)));
        return 0.0;
    }
    // A number of [low, high] that is no time; anything else (not a number included) is fallback.
    double NumberOr(const char* field, double low, double high, double fallback)
    {
        const double value = Double(field);
        // NaN fails both comparisons and falls through. For a volume of 0..1 with fallback 1, a
        // value of 1.5 is clamped to 1 and -0.5 to 0, while NaN or either infinity takes the
        // fallback 1.
        if (value >= low && value <= high)
            return value;
        Repair(QStringLiteral("%1 %2 is outside %3..%4").arg(QLatin1String(field), Shown(value), Shown(low), Shown(high)));
        return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
    }
    // An int of [low, high]; outside it, fallback.
    qint32 IntOr(const char* field, qint32 low, qint32 high, qint32 fallback)
    {
        const qint32 value = Int(field);
        // A playback start type of 5 with range 0..1, for example, is reported and read as the
        // fallback, not as 1.
        if (value >= low && value <= high)
            return value;
        RepairRange(field, value, low, high);
        return fallback;
    }
    // An int of [low, high]; outside it, the nearer end.
    qint32 Clamped(const char* field, qint32 low, qint32 high)
    {
        const qint32 value = Int(field);
        // An undo depth above kMaxDepth, for example, is reported and read as kMaxDepth.
        if (value >= low && value <= high)
            return value;
        RepairRange(field, value, low, high);
        return std::clamp(value, low, high);
    }
    // Bits of a set that this editor knows; the others are dropped.
    quint32 KnownBits(const char* field, quint32 known)
    {
        const quint32 value = UInt(field);
        // With known bits 0x7, for example, a value of 0x1d is reported as "0x1d" and read as 0x5.
        if ((value & ~known) == 0)
            return value;
        Repair(QStringLiteral("%1 0x%2 has bits this editor does not know").arg(QLatin1String(field)).arg(value, 0, 16));
        return value & known;
    }
    // A count of records of at least minBytes each: a negative count, or one that the rest of the
    // file cannot hold, cannot be right.
    qint32 Count(const char* field, qint64 minBytes)
    {
        const qint32 count = Int(field);
        // A negative count is refused first, so the unsigned cast below sees only counts of 0 or
        // more. With 100 bytes left and 4 bytes a record, a count above 25 is refused.
        if (count < 0)
            Refuse(QStringLiteral("%1 %2 is negative").arg(QLatin1String(field), Grouped(count)));
        if (quint64(count) > quint64(m_ar.Remaining()) / quint64(minBytes))
            Refuse(QStringLiteral("%1 %2 is more than the rest of the file can hold").arg(QLatin1String(field), Grouped(count)));
        return count;
    }

    // Refuse throws, so the read stops here and ReadFile catches it; Refuse points at the current
    // field's start, while RefuseAt points at a given position.
    [[noreturn]] void Refuse(const QString& problem) const { throw Refusal{Describe(problem)}; }
    [[noreturn]] void RefuseAt(qint64 position, const QString& problem) const
    {
        throw Refusal{Describe(problem, position)};
    }
    // A repair never stops the read: the substituted value is used and the message collected.
    void Repair(const QString& problem) { m_repairs.append(Describe(problem)); }
    // For a value of several fields: where its first one starts.
    void RepairAt(qint64 position, const QString& problem) { m_repairs.append(Describe(problem, position)); }
    void RepairRange(const char* field, qint32 value, qint32 low, qint32 high)
    {
        Repair(QStringLiteral("%1 %2 is outside %3..%4").arg(QLatin1String(field), Grouped(value), Grouped(low), Grouped(high)));
    }

    // "track 3: title direction 7 is outside 0..3 (byte 1,214)".
    QString Describe(const QString& problem) const { return Describe(problem, m_fieldStart); }
    QString Describe(const QString& problem, qint64 position) const
    {
        const QString where = QStringLiteral(" (byte %1)").arg(Grouped(position));
        // The record prefix appears only between SetRecord and ClearRecord, so head, window, bar
        // and count fields are described without it.
        if (!m_recordKind)
            return problem + where;
        return QStringLiteral("%1 %2: ").arg(QLatin1String(m_recordKind)).arg(m_recordNumber) + problem + where;
    }
    QString Describe(const CArchiveException& failure) const
    {
        // m_field is the field Begin last named, the one the archive was reading when it threw.
        // BadCount means a length beyond the data and BadFormat an unreadable text; any other
        // cause is worded as the data ending.
        const QLatin1String field(m_field);
        switch (failure.GetCause()) {
        case CArchiveException::Cause::BadCount:
            return Describe(QStringLiteral("%1 is longer than the rest of the file").arg(field));
        case CArchiveException::Cause::BadFormat:
            return Describe(QStringLiteral("%1 is not a readable text").arg(field));
        default:
            return Describe(QStringLiteral("the file ends inside %1").arg(field));
        }
    }

private:
    void Begin(const char* field)
    {
        m_field = field;
        // The start byte of the current field; messages point here unless they are given another
        // position.
        m_fieldStart = m_ar.Position();
    }

    CArchiveReader m_ar;
    bool m_keepTexts = true;
    const char* m_recordKind = nullptr;
    qint64 m_recordNumber = 0;
    const char* m_field = "the head";
    qint64 m_fieldStart = 0;
    QStringList m_repairs;
};

// A rectangle within the screens of any desktop (and with some area, unless it may be empty);
// otherwise fallback.
ScreenRect ReadRect(CFieldReader& in, bool mayBeEmpty, const ScreenRect& fallback, const char* field)
{
    // All four values are read before any check, so a refused rectangle still consumes its fields
    // and the fields after it stay in step. Every repair in this file works the same way.
    ScreenRect rect;
    const qint64 start = in.Position();
    rect.left = in.Int(field);
    rect.top = in.Int(field);
    rect.right = in.Int(field);
    rect.bottom = in.Int(field);
    const qint32 limit = CProjectFile::kMaxScreenCoordinate;
    bool usable = true;
    // Each coordinate must lie within plus or minus kMaxScreenCoordinate. An empty rectangle such
    // as 0, 0, 0, 0 passes only when mayBeEmpty is set; otherwise right must exceed left and
    // bottom must exceed top.
    for (qint32 value : {rect.left, rect.top, rect.right, rect.bottom})
        usable = usable && value >= -limit && value <= limit;
    usable = usable
             && (mayBeEmpty ? rect.right >= rect.left && rect.bottom >= rect.top
                            : rect.right > rect.left && rect.bottom > rect.top);
    if (usable)
        return rect;
    in.RepairAt(start, QStringLiteral("%1 %2, %3, %4, %5 is not a usable rectangle")
                  .arg(QLatin1String(field), Grouped(rect.left), Grouped(rect.top), Grouped(rect.right), Grouped(rect.bottom)));
    return fallback;
}

QSize ReadSize(CFieldReader& in, const QSize& fallback, const char* field)
{
    const qint64 start = in.Position();
    const qint32 width = in.Int(field);
    const qint32 height = in.Int(field);
    const qint32 limit = CProjectFile::kMaxScreenCoordinate;
    // A zero width or height is accepted; a negative or too large side gives the fallback for both
    // sides.
    if (width >= 0 && width <= limit && height >= 0 && height <= limit)
        return QSize(width, height);
    in.RepairAt(start, QStringLiteral("%1 %2 by %3 is not a usable size").arg(QLatin1String(field), Grouped(width), Grouped(height)));
    return fallback;
}

// A clip duration of a new clip: above 0.
double ReadClipDuration(CFieldReader& in, const char* field, double fallback)
{
    const double value = in.Time(field);
    // Unlike Length, this refuses 0 as well, and the fallback is the default duration passed in,
    // not 0.
    if (value > 0.0)
        return value;
    in.Repair(QStringLiteral("%1 %2 is not above 0").arg(QLatin1String(field), Shown(value)));
    return fallback;
}

qint32 ReadHead(CFieldReader& in, ProjectFileHead& head)
{
    // The fields are read in the order the writer puts them, and the visible range is stored end
    // first.
    const ProjectFileHead defaults;
    head.minorVersion = in.Int("version");
    head.snapshotsType = in.UInt16("thumbnail modes");
    head.slideShowDuration = ReadClipDuration(in, "slide show duration", kDefaultSlideShowDuration);
    head.stillImageDuration = ReadClipDuration(in, "still image duration", kDefaultStillImageDuration);
    head.liveDuration = ReadClipDuration(in, "live duration", kDefaultLiveDuration);
    const qint64 rangeStart = in.Position();
    head.workAreaStop = in.Time("visible range end");
    head.workAreaStart = in.Time("visible range start");
    // Both ends are finite by this point, so this catches a start at or after the end: 5..5 is
    // reported, and the default range replaces both ends.
    if (!(head.workAreaStart < head.workAreaStop)) {
        in.RepairAt(rangeStart, QStringLiteral("visible range %1..%2 is empty").arg(Shown(head.workAreaStart), Shown(head.workAreaStop)));
        head.workAreaStart = CStrovanderDoc::kDefaultWorkAreaStart;
        head.workAreaStop = CStrovanderDoc::kDefaultWorkAreaStop;
    }
    head.projectSize = in.Time("project size");
    // A size of 0 or less takes the document's default size.
    if (!(head.projectSize > 0.0)) {
        in.Repair(QStringLiteral("project size %1 is not above 0").arg(Shown(head.projectSize)));
        head.projectSize = CStrovanderDoc::kDefaultProjectSize;
    }
    head.timeMark = in.Time("current time");
    head.exclusiveSolo = in.Bool("exclusive solo flag");
    head.pickRedLine = in.Bool("pick red line flag");
    head.timeDisplayMode = in.IntOr("time display mode", 0, 2, 0);
    head.rangeStart = in.Time("range start");
    head.rangeStop = in.Time("range stop");
    head.playbackStartType = in.IntOr("playback start type", 0, 1, defaults.playbackStartType);
    head.loadClipFilterIndex = in.Int("load clip filter index");
    head.loadSourceFilterIndex = in.Int("load source filter index");
    // An undo depth out of range is clamped to the undo manager's limits, not replaced.
    head.undoDepth = in.Clamped("undo depth", CUndoManager::kMinDepth, CUndoManager::kMaxDepth);
    head.repeatClipValue = in.Int("repeat count");
    head.firstVisibleTrack = in.Int("first visible track");
    head.dirViewFilterIndex = in.Int("file viewer filter index");
    // Only a negative count is refused here; ReadFile handles zero and a count too large for the
    // file.
    const qint32 trackCount = in.Int("track count");
    if (trackCount < 0)
        in.Refuse(QStringLiteral("track count %1 is negative").arg(Grouped(trackCount)));
    return trackCount;
}

ProjectFileTrack ReadTrack(CFieldReader& in)
{
    ProjectFileTrack track;
    track.kind = in.UInt("kind");
    // An unknown kind refuses the whole file, not just this track.
    if (!CTrack::IsValidKind(track.kind))
        in.Refuse(QStringLiteral("kind 0x%1 is no kind of track this editor knows").arg(track.kind, 0, 16));
    track.height = in.Int("lane height");
    // A height that SnapHeight would change is reported and replaced by the snapped value.
    if (CTrack::SnapHeight(track.height) != track.height) {
        in.Repair(QStringLiteral("lane height %1 is not 24, 48 or 96").arg(Grouped(track.height)));
        track.height = CTrack::SnapHeight(track.height);
    }
    track.state = in.IntOr("state", CTrack::kStateNormal, CTrack::kStateMute, CTrack::kStateNormal);
    track.name = in.Text("name");
    track.shown = in.Bool("shown flag");
    // Direction and precision mean something on moving titles only; other tracks keep what the
    // file holds.
    if (track.kind == CTrack::kMovingTitle) {
        // On moving titles an unknown direction falls back to 0, while a precision outside 0..3 is
        // clamped.
        track.direction = in.IntOr("title direction", 0, 3, 0);
        track.precision = in.Clamped("title precision", 0, 3);
    } else {
        track.direction = in.Int("title direction");
        track.precision = in.Int("title precision");
    }
    track.regionLeft = in.Clamped("title region left", 0, CProjectFile::kMaxTitleRegionValue);
    track.regionTop = in.Clamped("title region top", 0, CProjectFile::kMaxTitleRegionValue);
    track.regionHeight = in.Clamped("title region height", 0, CProjectFile::kMaxTitleRegionValue);
    track.regionWidth = in.Clamped("title region width", 0, CProjectFile::kMaxTitleRegionValue);
    // 0 becomes the slowest motion when first used.
    track.speed = in.Double("title speed");
    // NaN, the infinities and negative speeds all become 0, with a repair.
    if (!(std::isfinite(track.speed) && track.speed >= 0.0)) {
        in.Repair(QStringLiteral("title speed %1 is not a speed of 0 or more").arg(Shown(track.speed)));
        track.speed = 0.0;
    }
    track.number = in.Int("track number");
    track.fadeIn = in.Length("fade-in");
    track.fadeOut = in.Length("fade-out");
    // A volume outside 0..1 is clamped, and NaN or an infinity becomes 1.
    track.volume = in.NumberOr("volume", 0.0, 1.0, 1.0);
    return track;
}

void ReadWindow(CFieldReader& in, FrameWindowLayout& window)
{
    const FrameWindowLayout defaults;
    window.frameRect = ReadRect(in, false, defaults.frameRect, "main window rectangle");
    window.viewerRect = ReadRect(in, true, defaults.viewerRect, "Project Viewer rectangle");
    // Each rectangle and the state fall back on their own values from a default-constructed
    // FrameWindowLayout.
    window.viewerState = in.IntOr("Project Viewer state", kBarFloating, kBarHidden, defaults.viewerState);
}

void ReadBar(CFieldReader& in, ClipCollectionBarLayout& bar)
{
    const ClipCollectionBarLayout defaults;
    const qint32 limit = CProjectFile::kMaxScreenCoordinate;
    bar.dockState = in.IntOr("clip collection bar state", kBarFloating, kBarHidden, defaults.dockState);
    const qint64 positionStart = in.Position();
    // Both coordinates carry the same field name; the repair points at the start of the first, and
    // the pair is replaced together.
    const qint32 x = in.Int("clip collection bar position");
    const qint32 y = in.Int("clip collection bar position");
    if (x >= -limit && x <= limit && y >= -limit && y <= limit) {
        bar.position = QPoint(x, y);
    } else {
        in.RepairAt(positionStart,
                    QStringLiteral("clip collection bar position %1, %2 is off every screen").arg(Grouped(x), Grouped(y)));
        bar.position = defaults.position;
    }
    bar.verticalSize = ReadSize(in, defaults.verticalSize, "clip collection bar size");
    bar.horizontalSize = ReadSize(in, defaults.horizontalSize, "clip collection bar size");
    bar.floatingSize = ReadSize(in, defaults.floatingSize, "clip collection bar size");
    for (bool& shown : bar.paneShown)
        shown = in.Bool("pane shown flag");
    // -1 is the lowest pane width accepted.
    for (int& width : bar.paneWidth)
        width = in.Clamped("pane width", -1, limit);
}

void ReadSource(CFieldReader& in, ProjectFileSource& source)
{
    // The field order, height before width included, follows the file's layout.
    source.number = in.Int("source number");
    source.fullPath = in.Text("full path");
    source.relativePath = in.Text("relative path");
    source.name = in.Text("file name");
    source.modified = in.Text("modified text");
    source.kind = in.KnownBits("kind", CProjectFile::kKnownSourceKindBits);
    source.duration = in.Length("duration");
    source.size = in.UInt("file size");
    // Frame sides outside 0..kMaxFrameSide are clamped.
    source.height = in.Clamped("frame height", 0, CProjectFile::kMaxFrameSide);
    source.width = in.Clamped("frame width", 0, CProjectFile::kMaxFrameSide);
}

// Fills every field of clip, so that one clip can take record after record.
void ReadClip(CFieldReader& in, ProjectFileClip& clip)
{
    clip.number = in.Int("clip number");
    clip.sourceNumber = in.Int("source number");
    clip.trackNumber = in.Int("track number");
    clip.selected = in.Bool("selected flag");
    clip.name = in.Text("name");
    clip.sourceLength = in.Length("source length");
    const qint64 startField = in.Position();
    clip.start = in.Time("start");
    // Both parts are finite and the duration is at least 0, yet their sum can still overflow: a
    // start of 1e308 with a duration of 1e308 gives infinity and refuses the file at the start
    // field.
    clip.duration = in.Length("duration");
    // Every position on the time line is start + duration somewhere.
    if (!std::isfinite(clip.start + clip.duration))
        in.RefuseAt(startField, QStringLiteral("its end (start %1, duration %2) is beyond any time").arg(Shown(clip.start), Shown(clip.duration)));
    clip.inPoint = in.Time("in-point");
    clip.fadeIn = in.Length("fade-in");
    clip.fadeOut = in.Length("fade-out");
    clip.level = in.NumberOr("level", 0.0, 1.0, 1.0);
    clip.flags = in.KnownBits("flags", CProjectFile::kKnownClipFlagBits);
    clip.fadeInFromTrack = in.Bool("fade-in from track flag");
    clip.fadeOutFromTrack = in.Bool("fade-out from track flag");
    // Each link is one int of 4 bytes, which bounds the count by the bytes left.
    const qint32 linkCount = in.Count("link count", 4);
    // Cleared because, when nothing is kept, the same clip object takes every record.
    clip.links.clear();
    clip.links.reserve(std::size_t(linkCount));
    for (qint32 i = 0; i < linkCount; ++i)
        clip.links.push_back(in.Int("link"));
}

} // namespace

qsizetype CProjectFile::EstimatedBytes(const ProjectFileContents& contents)
{
    // The records at their smallest, each text at one byte for each of its UTF-16 units.
    qsizetype bytes = kHeadBytes + kWindowAndBarBytes + 4 * 4;
    for (const ProjectFileTrack& track : contents.tracks)
        bytes += kMinTrackBytes + track.name.size();
    for (const ProjectFileFavourite& favourite : contents.favourites)
        bytes += kMinFavouriteBytes + favourite.name.size() + favourite.path.size();
    for (const ProjectFileTreeDir& dir : contents.treeDirs)
        bytes += kMinTreeDirBytes + dir.path.size();
    for (const ProjectFileSource& source : contents.sources)
        bytes += kMinSourceBytes + source.fullPath.size() + source.relativePath.size() + source.name.size()
                 + source.modified.size();
    for (const ProjectFileClip& clip : contents.clips)
        bytes += kMinClipBytes + clip.name.size() + 4 * qsizetype(clip.links.size());
    return bytes;
}

void CProjectFile::WriteSettings(CProjectFileWriter& writer, const ProjectFileContents& contents)
{
    // The order here must match ReadFile's; the track count is written along with the head.
    writer.WriteHead(contents.head, contents.tracks.size());
    for (const ProjectFileTrack& track : contents.tracks)
        writer.WriteTrack(track);
    writer.WriteWindow(contents.window);
    writer.WriteClipCollectionBar(contents.clipCollectionBar);
    writer.WriteCount(contents.favourites.size());
    for (const ProjectFileFavourite& favourite : contents.favourites)
        writer.WriteFavourite(favourite);
    writer.WriteCount(contents.treeDirs.size());
    for (const ProjectFileTreeDir& dir : contents.treeDirs)
        writer.WriteTreeDir(dir);
    writer.WriteCount(contents.sources.size());
    for (const ProjectFileSource& source : contents.sources)
        writer.WriteSource(source);
}

QByteArray CProjectFile::Write(const ProjectFileContents& contents)
{
    CProjectFileWriter writer(EstimatedBytes(contents));
    WriteSettings(writer, contents);
    // The clips follow the settings part with their own count, as ReadFile expects.
    writer.WriteCount(contents.clips.size());
    for (const ProjectFileClip& clip : contents.clips)
        writer.WriteClip(clip);
    return writer.TakeBytes();
}

namespace {

// Reads and checks the whole file. kept (when given) receives the contents when the result is Ok;
// without it nothing is kept and no text is built, and the result is the same.
ProjectFileReadResult ReadFile(QByteArrayView bytes, ProjectFileContents* kept)
{
    // Texts are built only when the contents are to be kept.
    CFieldReader in(bytes, kept != nullptr);
    ProjectFileContents read;
    // Records that are not kept are read into these, one after the other.
    ProjectFileSource source;
    // Scratch records for Check, overwritten record after record.
    ProjectFileClip clip;
    bool inClips = false;
    ProjectFileReadResult result;
    try {
        const qint32 trackCount = ReadHead(in, read.head);
        // A file with no tracks is an error of its own, returned with its position, reason and the
        // head's repairs, and no contents are kept.
        if (trackCount == 0) {
            result.error = ProjectFileError::NoTracks;
            result.position = in.Position();
            result.reason = in.Describe(QStringLiteral("the file holds no track"));
            result.repairs = in.TakeRepairs();
            return result;
        }
        // This is checked here, not in ReadHead, so that zero gets its own answer first. The bound
        // also keeps the reserve below within what the rest of the file could hold.
        if (quint64(trackCount) > quint64(bytes.size() - in.Position()) / quint64(CProjectFile::kMinTrackBytes))
            in.Refuse(QStringLiteral("track count %1 is more than the rest of the file can hold")
                          .arg(Grouped(trackCount)));
        read.tracks.reserve(std::size_t(trackCount));
        for (qint32 i = 0; i < trackCount; ++i) {
            // Records are numbered from 1 in messages.
            in.SetRecord("track", i + 1);
            read.tracks.push_back(ReadTrack(in));
        }
        in.ClearRecord();

        ReadWindow(in, read.window);
        ReadBar(in, read.clipCollectionBar);

        const qint32 favouriteCount = in.Count("favourite count", CProjectFile::kMinFavouriteBytes);
        read.favourites.reserve(std::size_t(favouriteCount));
        for (qint32 i = 0; i < favouriteCount; ++i) {
            in.SetRecord("favourite", i + 1);
            ProjectFileFavourite favourite;
            favourite.name = in.Text("name");
            favourite.path = in.Text("path");
            favourite.filterIndex = in.Int("filter index");
            read.favourites.push_back(std::move(favourite));
        }
        in.ClearRecord();
        const qint32 dirCount = in.Count("tree directory count", CProjectFile::kMinTreeDirBytes);
        read.treeDirs.reserve(std::size_t(dirCount));
        for (qint32 i = 0; i < dirCount; ++i) {
            in.SetRecord("tree directory", i + 1);
            ProjectFileTreeDir dir;
            dir.path = in.Text("path");
            dir.expanded = in.Bool("expanded flag");
            read.treeDirs.push_back(std::move(dir));
        }
        in.ClearRecord();
        const qint32 sourceCount = in.Count("source count", CProjectFile::kMinSourceBytes);
        if (kept)
            read.sources.reserve(std::size_t(sourceCount));
        for (qint32 i = 0; i < sourceCount; ++i) {
            in.SetRecord("source", i + 1);
            // The reference from emplace_back lets the same call fill either a kept record or the
            // scratch one.
            ReadSource(in, kept ? read.sources.emplace_back() : source);
        }
        in.ClearRecord();

        // Set before the clip count is read, so a failure in that count or in any clip reports
        // DamagedClips.
        inClips = true;
        const qint32 clipCount = in.Count("clip count", CProjectFile::kMinClipBytes);
        if (kept)
            read.clips.reserve(std::size_t(clipCount));
        for (qint32 i = 0; i < clipCount; ++i) {
            in.SetRecord("clip", i + 1);
            ReadClip(in, kept ? read.clips.emplace_back() : clip);
        }
    } catch (const CArchiveException& e) {
        // An archive failure is worded from the field being read when it threw.
        result.reason = in.Describe(e);
    } catch (const Refusal& refusal) {
        result.reason = refusal.text;
    }
    // The byte where reading stopped, on success and on failure alike.
    result.position = in.Position();
    if (!result.reason.isEmpty()) {
        // An error returns without repairs and leaves the caller's contents as they were.
        result.error = inClips ? ProjectFileError::DamagedClips : ProjectFileError::Damaged;
        return result;
    }
    result.repairs = in.TakeRepairs();
    // The contents move out only after the whole file has been read, so Read never hands back a
    // half-filled result.
    if (kept)
        *kept = std::move(read);
    return result;
}

} // namespace

ProjectFileReadResult CProjectFile::Read(QByteArrayView bytes, ProjectFileContents& contents)
{
    // On any error, contents keep what they held before.
    return ReadFile(bytes, &contents);
}

ProjectFileReadResult CProjectFile::Check(QByteArrayView bytes)
{
    // Runs the same checks and gives the same result as Read, keeping nothing.
    return ReadFile(bytes, nullptr);
}
