#include "model/file/TmlProjectReader.h"

#include "model/file/ProjectIo.h"
#include "model/file/ProjectPaths.h"
#include "model/file/RegularFiles.h"
#include "platform/ArchiveReader.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr qint64 kChunkHeaderBytes = 8;
constexpr qint64 kEnvelopePointBytes = 8;

// Why a file is refused; raised inside the walk, caught where the walk returns.
struct TmlRejection
{
    QString cause;
};

[[noreturn]] void Reject(const QString& cause)
{
    throw TmlRejection{cause};
}

[[noreturn]] void RejectDamaged(qint64 at, const QString& what)
{
    Reject(QStringLiteral("the file is damaged at byte %1: %2").arg(at).arg(what));
}

void SetCause(QString* cause, const QString& text)
{
    if (cause)
        *cause = text;
}

struct ChunkHeader
{
    qint64 at = 0; // where the header starts
    qint32 id = 0;
    qint32 size = 0;
};

// The next chunk header inside data that ends at parentEnd; the chunk's data must fit there too.
ChunkHeader ReadChunkHeader(CArchiveReader& file, qint64 parentEnd)
{
    ChunkHeader header;
    header.at = file.Position();
    if (parentEnd - header.at < kChunkHeaderBytes)
        RejectDamaged(header.at, QStringLiteral("the data ends inside a chunk header"));
    header.id = file.ReadInt32();
    header.size = file.ReadInt32();
    if (header.size < 0)
        RejectDamaged(header.at, QStringLiteral("chunk %1 has the negative size %2").arg(header.id).arg(header.size));
    if (header.size > parentEnd - file.Position())
        RejectDamaged(header.at, QStringLiteral("chunk %1 of %2 bytes runs past the end of the data that holds it")
                                     .arg(header.id)
                                     .arg(header.size));
    return header;
}

// A fixed-size field: exactly one int32, within [lowest, highest].
qint32 ReadNumberField(CArchiveReader& file, const ChunkHeader& header,
                       qint32 lowest = std::numeric_limits<qint32>::min(),
                       qint32 highest = std::numeric_limits<qint32>::max())
{
    if (header.size != 4)
        RejectDamaged(header.at, QStringLiteral("clip field %1 has %2 bytes instead of 4").arg(header.id).arg(header.size));
    const qint32 value = file.ReadInt32();
    if (value < lowest || value > highest)
        RejectDamaged(header.at, QStringLiteral("clip field %1 holds %2, outside %3 to %4")
                                     .arg(header.id)
                                     .arg(value)
                                     .arg(lowest)
                                     .arg(highest));
    return value;
}

// Text of the file: up to its first zero byte, or the whole field when it has none; UTF-8 when
// the bytes are valid UTF-8, else Latin-1 (the editor wrote its machine's 8-bit code page).
QString DecodeText(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArrayView text = QByteArrayView(bytes).first(zero < 0 ? bytes.size() : zero);
    return text.isValidUtf8() ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

// A path field, joined to the .tml file's folder unless it is absolute.
QString ReadPathField(CArchiveReader& file, const ChunkHeader& header, const QString& directoryPrefix)
{
    if (header.size > kTmlMaxPathBytes)
        RejectDamaged(header.at, QStringLiteral("the path in clip field %1 has %2 bytes, more than %3")
                                     .arg(header.id)
                                     .arg(header.size)
                                     .arg(kTmlMaxPathBytes));
    const QString stored = DecodeText(file.ReadBytes(header.size));
    return IsAbsoluteStoredPath(stored) ? stored : directoryPrefix + stored;
}

std::vector<TmlEnvelopePoint> ReadEnvelope(CArchiveReader& file, const ChunkHeader& header)
{
    std::vector<TmlEnvelopePoint> points;
    const qint64 count = header.size / kEnvelopePointBytes;
    if (count < kTmlMinEnvelopePoints || count > kTmlMaxEnvelopePoints) {
        file.Skip(header.size);
        return points;
    }
    points.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        TmlEnvelopePoint point;
        point.time = file.ReadInt32();
        point.level = file.ReadInt32();
        points.push_back(point);
    }
    file.Skip(header.size - count * kEnvelopePointBytes);
    return points;
}

// The fields of one clip chunk ending at end.
void WalkClip(CTmlClipNode& record, CArchiveReader& file, qint64 end, const QString& directoryPrefix)
{
    // One file per clip: the video path wins, the audio counts only when it names the same file.
    bool hasPath = false;
    bool hasVideo = false;
    bool hasAudio = false;
    while (file.Position() < end) {
        const ChunkHeader field = ReadChunkHeader(file, end);
        switch (field.id) {
        case TmlChunk::Envelope: {
            std::vector<TmlEnvelopePoint> points = ReadEnvelope(file, field);
            if (!points.empty())
                record.m_envelope = std::move(points);
            break;
        }
        case TmlChunk::Title:
            if (field.size >= 1 && field.size <= kTmlMaxTitleBytes)
                record.m_strTitle = DecodeText(file.ReadBytes(field.size));
            else
                file.Skip(field.size);
            break;
        case TmlChunk::Start:
            record.m_nStart = ReadNumberField(file, field, 0, kTmlMaxTime);
            break;
        case TmlChunk::End:
            record.m_nEnd = ReadNumberField(file, field, 0, kTmlMaxTime);
            break;
        case TmlChunk::InPoint:
            record.m_nInPoint = ReadNumberField(file, field, 0, kTmlMaxTime);
            break;
        case TmlChunk::OutPoint:
            // Checked only: the out-point always follows from the in-point and the duration.
            record.m_nOutPoint = ReadNumberField(file, field, 0, kTmlMaxTime);
            break;
        case TmlChunk::VideoTrack:
            record.m_nVideoTrack = ReadNumberField(file, field);
            break;
        case TmlChunk::VideoPath: {
            const QString path = ReadPathField(file, field, directoryPrefix);
            if (hasPath && record.m_strPath != path)
                hasAudio = false;
            record.m_strPath = path;
            hasPath = true;
            hasVideo = true;
            break;
        }
        case TmlChunk::TimeMs:
            record.m_dTimeSeconds = ReadNumberField(file, field) / 1000.0;
            break;
        case TmlChunk::AudioPath: {
            const QString path = ReadPathField(file, field, directoryPrefix);
            if (!hasPath) {
                record.m_strPath = path;
                hasPath = true;
                hasAudio = true;
            } else if (record.m_strPath == path) {
                hasAudio = true;
            }
            break;
        }
        case TmlChunk::AudioTrack:
            record.m_nAudioTrack = ReadNumberField(file, field);
            break;
        case TmlChunk::Level:
            record.m_nLevel = ReadNumberField(file, field, 0, CTmlClipNode::kMaxLevel);
            break;
        case TmlChunk::FlagA:
            if (ReadNumberField(file, field) != 0)
                record.m_nFlags |= kTmlFlagA;
            break;
        case TmlChunk::FlagB:
            if (ReadNumberField(file, field) != 0)
                record.m_nFlags |= kTmlFlagB;
            break;
        default:
            file.Skip(field.size);
            break;
        }
    }
    record.Complete(hasVideo, hasAudio);
}

void AddFolder(QStringList& folders, const QString& folder)
{
    if (!folder.isEmpty() && !folders.contains(folder))
        folders.append(folder);
}

// Where a media path of the file lies on this system. As stored (joined to the .tml file's folder
// when relative), then with "\" read as the separator, then by its file name in the .tml file's
// folder and in the folders where earlier media files of the project were found. A path found
// nowhere is given in the form it was looked for, for the import's message; found tells which.
QString LocateMediaFile(const QString& recordPath, const QString& directoryPrefix, QStringList& foundFolders,
                        bool& found)
{
    found = true;
    QStringList tries{recordPath};
    if (!IsWindowsAbsolutePath(recordPath) && recordPath.contains(u'\\'))
        tries.append(ToSlashSeparators(recordPath));
    for (const QString& path : tries) {
        if (IsRegularFile(path)) {
            const QString cleaned = QDir::cleanPath(path);
            AddFolder(foundFolders, DirectoryWithSeparator(cleaned));
            return cleaned;
        }
    }
    QStringList folders;
    AddFolder(folders, directoryPrefix);
    for (const QString& folder : foundFolders)
        AddFolder(folders, folder);
    const QStringList candidates = CProjectIo::FindSourceCandidates(folders, LastPathComponent(recordPath));
    if (!candidates.isEmpty()) {
        AddFolder(foundFolders, DirectoryWithSeparator(candidates.first()));
        return candidates.first();
    }
    found = false;
    return tries.constLast();
}

// LocateMediaFile once per media path of the file: a path found stays where it was found, and one
// found nowhere is looked for again only when media files were found in more folders since.
class CMediaLocator
{
public:
    explicit CMediaLocator(const QString& directoryPrefix) : m_directoryPrefix(directoryPrefix) {}

    QString Locate(const QString& recordPath)
    {
        const auto known = m_located.constFind(recordPath);
        if (known != m_located.constEnd() && (known->found || known->folders == m_foundFolders.size()))
            return known->path;
        Located located;
        located.path = LocateMediaFile(recordPath, m_directoryPrefix, m_foundFolders, located.found);
        located.folders = m_foundFolders.size();
        m_located.insert(recordPath, located);
        return located.path;
    }

private:
    struct Located
    {
        QString path;
        bool found = false;
        qsizetype folders = 0; // the folders known when it was looked for
    };

    const QString m_directoryPrefix;
    QStringList m_foundFolders;
    QHash<QString, Located> m_located;
};

} // namespace

QString TmlDirectoryPrefix(const QString& tmlPath)
{
    if (tmlPath.isEmpty())
        return {};
    return DirectoryWithSeparator(QFileInfo(tmlPath).absoluteFilePath());
}

bool ReadTmlClip(CTmlClipNode& record, CArchiveReader& file, qint32 clipChunkSize, const QString& directoryPrefix,
                 QString* cause)
{
    const qint64 at = file.Position();
    try {
        if (clipChunkSize < 0)
            RejectDamaged(at, QStringLiteral("a clip has the negative size %1").arg(clipChunkSize));
        if (clipChunkSize > file.Remaining())
            RejectDamaged(at, QStringLiteral("a clip of %1 bytes runs past the end of the file").arg(clipChunkSize));
        WalkClip(record, file, at + clipChunkSize, directoryPrefix);
        return true;
    } catch (const TmlRejection& rejection) {
        SetCause(cause, rejection.cause);
    } catch (const CArchiveException&) {
        SetCause(cause, QStringLiteral("the file is damaged: its data ends early after byte %1").arg(at));
    }
    return false;
}

bool ReadTmlChunks(CArchiveReader& file, const QString& directoryPrefix, std::vector<CTmlClipNode>& clips,
                   qint32& scale, CTmlClipNode::LevelTable& levels, QString* cause)
{
    clips.clear();
    scale = CTmlClipNode::kUnityLevel;
    levels.fill(CTmlClipNode::kUnityLevel);
    try {
        if (file.Remaining() < kTmlHeaderSize || file.ReadBytes(kTmlHeaderSize) != kTmlHeader)
            Reject(QStringLiteral("it is not a Zorbel project time line file"));

        // Chunks before the project may have any id.
        ChunkHeader project;
        for (;;) {
            if (file.AtEnd())
                Reject(QStringLiteral("the file holds no project"));
            project = ReadChunkHeader(file, file.Size());
            if (project.id == TmlChunk::Project)
                break;
            file.Skip(project.size);
        }

        std::vector<CTmlClipNode> read;
        const qint64 end = file.Position() + project.size;
        while (file.Position() < end) {
            const ChunkHeader chunk = ReadChunkHeader(file, end);
            switch (chunk.id) {
            case TmlChunk::TrackLevels: {
                const int count = std::min<int>(chunk.size, kTmlTrackLevelBytes) / 4;
                for (int i = 0; i < count; ++i)
                    levels[std::size_t(i)] = file.ReadInt32();
                file.Skip(chunk.size - qint64(count) * 4);
                break;
            }
            case TmlChunk::MasterLevel:
                // Only a whole value counts; any other size is passed over.
                if (chunk.size == 4)
                    scale = file.ReadInt32();
                else
                    file.Skip(chunk.size);
                break;
            case TmlChunk::Clip: {
                CTmlClipNode record;
                if (!ReadTmlClip(record, file, chunk.size, directoryPrefix, cause))
                    return false;
                // A clip without a track is never handed on.
                if (record.HasTrack())
                    read.push_back(std::move(record));
                break;
            }
            default:
                file.Skip(chunk.size);
                break;
            }
        }
        // Sorted by start; of equal starts the later clip of the file comes first.
        std::reverse(read.begin(), read.end());
        std::stable_sort(read.begin(), read.end(),
                         [](const CTmlClipNode& a, const CTmlClipNode& b) { return a.m_nStart < b.m_nStart; });
        clips = std::move(read);
        return true;
    } catch (const TmlRejection& rejection) {
        SetCause(cause, rejection.cause);
    } catch (const CArchiveException&) {
        SetCause(cause, QStringLiteral("the file is damaged: its data ends early"));
    }
    clips.clear();
    return false;
}

HRESULT ReadTmlProject(const QString& path, const TmlClipReceiver& receiver, QString* cause,
                       const TmlHandingProgress& progress)
{
    if (!IsRegularFile(path)) {
        SetCause(cause, QStringLiteral("the file cannot be opened"));
        return kTmlCannotOpen;
    }
    if (QFileInfo(path).size() > kMaxTmlFileBytes) {
        SetCause(cause, QStringLiteral("the file is larger than %1 MB").arg(kMaxTmlFileBytes >> 20));
        return kTmlCannotOpen;
    }
    QByteArray content;
    if (!ReadRegularFile(path, kMaxTmlFileBytes, content)) {
        SetCause(cause, QStringLiteral("the file cannot be read"));
        return kTmlCannotOpen;
    }

    const QString prefix = TmlDirectoryPrefix(path);
    CArchiveReader file{QByteArrayView(content)};
    std::vector<CTmlClipNode> clips;
    qint32 scale = CTmlClipNode::kUnityLevel;
    CTmlClipNode::LevelTable levels{};
    if (!ReadTmlChunks(file, prefix, clips, scale, levels, cause))
        return kTmlRejected;

    CMediaLocator locator(prefix);
    const int total = int(clips.size());
    int handed = 0;
    for (CTmlClipNode& record : clips) {
        if (progress && !progress(handed, total))
            return kTmlStopped;
        ++handed;
        record.ScaleLevel(levels, scale);
        TmlHandedClip clip;
        clip.path = locator.Locate(record.m_strPath);
        clip.title = record.m_strTitle;
        clip.audioTrack = record.m_nAudioTrack;
        clip.videoTrack = record.m_nVideoTrack;
        clip.start = record.m_nStart;
        clip.duration = double(record.GetDuration());
        clip.inPoint = record.m_nInPoint;
        clip.fadeIn = record.m_nFadeIn;
        clip.fadeOut = record.m_nFadeOut;
        clip.level = double(record.m_nLevel) / CTmlClipNode::kUnityLevel;
        if (receiver)
            receiver(clip);
    }
    if (progress && !progress(handed, total))
        return kTmlStopped;
    return S_OK;
}
