#pragma once
// Reading Zorbel time-line projects (.tml): the file's chunks into clip records, and the records
// that have a track handed on to the import one by one. The reader only reads; it never writes a
// .tml file and never changes the open project.
//
// Layout: a 34-byte header (kTmlHeader), then chunks of an id, a size and that many data bytes
// (little-endian 32-bit numbers). The project chunk (100) holds sub-chunks of the same form: the
// track levels (124), the master level (128) and the clips (400), whose own sub-chunks are the
// clip's fields. Every read is bounded by the bytes that remain in the chunk that holds it: a
// negative size, a chunk that runs past its parent, a field of the wrong size or out of its range,
// or data that ends early rejects the whole file, and nothing is handed on.
//
// Media paths were written on Windows: a relative path is joined to the .tml file's folder, and a
// path that names no file here is looked for by its file name in that folder and in the folders
// where the project's other media files were found.
#include "components/Component.h"
#include "model/file/TmlClipNode.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class CArchiveReader;

// The file's header. A stand-in until the real header is known: a counted string of 33
// characters. Files of the Zorbel editor itself are refused until the real bytes replace these.
inline const QByteArray kTmlHeader = QByteArrayLiteral("\x21" "Zorbel project time line file 1.0");
inline constexpr qsizetype kTmlHeaderSize = 34;

// ReadTmlProject's results besides S_OK.
inline constexpr HRESULT kTmlCannotOpen = static_cast<HRESULT>(0x8007006Eu);
inline constexpr HRESULT kTmlRejected = static_cast<HRESULT>(0x8007000Bu);
// The caller asked the reader to stop before every clip was handed on.
inline constexpr HRESULT kTmlStopped = static_cast<HRESULT>(0x80004004u);

// Larger files are not read.
inline constexpr qint64 kMaxTmlFileBytes = qint64(16) << 20;

// Chunk and field ids.
namespace TmlChunk {
inline constexpr qint32 Project = 100;
inline constexpr qint32 TrackLevels = 124;
inline constexpr qint32 MasterLevel = 128;
inline constexpr qint32 Clip = 400;
// Fields of a clip.
inline constexpr qint32 Envelope = 301;
inline constexpr qint32 Title = 401;
inline constexpr qint32 Start = 402;
inline constexpr qint32 End = 403;
inline constexpr qint32 InPoint = 405;
inline constexpr qint32 OutPoint = 406;
inline constexpr qint32 VideoTrack = 455;
inline constexpr qint32 VideoPath = 456;
inline constexpr qint32 TimeMs = 457;
inline constexpr qint32 AudioPath = 461;
inline constexpr qint32 AudioTrack = 462;
inline constexpr qint32 Level = 465;
inline constexpr qint32 FlagA = 466;
inline constexpr qint32 FlagB = 467;
} // namespace TmlChunk

inline constexpr int kTmlMaxPathBytes = 260;
inline constexpr int kTmlMaxTitleBytes = 128;
inline constexpr qint32 kTmlMaxTime = 86'400'000; // ms
// Envelopes of fewer or more points are ignored.
inline constexpr int kTmlMinEnvelopePoints = 2;
inline constexpr int kTmlMaxEnvelopePoints = 999;
// The track-level chunk's entries past this many bytes are not read.
inline constexpr int kTmlTrackLevelBytes = CTmlClipNode::kForeignTrackCount * 4;
// Flag bits set by fields 466 and 467.
inline constexpr qint32 kTmlFlagA = 0x1;
inline constexpr qint32 kTmlFlagB = 0x2;

// One clip as the import receives it: times in ms, level 1.0 = unity, tracks -1 for none.
struct TmlHandedClip
{
    QString path; // a path of this system: where the file was found, or where it was looked for
    QString title;
    int audioTrack = -1;
    int videoTrack = -1;
    double start = 0.0;
    double duration = 0.0;
    double inPoint = 0.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    double level = 1.0;
};
using TmlClipReceiver = std::function<void(const TmlHandedClip&)>;
// Asked before each clip is handed on and once after the last: handed of total clips have gone to
// the receiver. False stops the reading there.
using TmlHandingProgress = std::function<bool(int handed, int total)>;

// Reads the .tml file at path. S_OK: every clip with a video or an audio track went to receiver,
// in order of their starts. kTmlCannotOpen: no regular file that can be read (or one larger than
// kMaxTmlFileBytes); kTmlRejected: not a .tml file, or a damaged one; kTmlStopped: progress said
// stop (the clips before that have been handed on). cause, when given, receives a sentence that
// tells the user why a file was not read.
HRESULT ReadTmlProject(const QString& path, const TmlClipReceiver& receiver, QString* cause = nullptr,
                       const TmlHandingProgress& progress = {});

// The header and the chunk walk over the whole file. directoryPrefix is the .tml file's folder
// with its trailing "/". Fills clips (sorted by start; equal starts in the reverse of their file
// order; records without a track are left out), the master scale and the track levels (512 each
// unless the file says otherwise). False when the file is rejected; cause tells why.
bool ReadTmlChunks(CArchiveReader& file, const QString& directoryPrefix, std::vector<CTmlClipNode>& clips,
                   qint32& scale, CTmlClipNode::LevelTable& levels, QString* cause = nullptr);

// The fields of one clip chunk of clipChunkSize bytes at the reader's position, and the record's
// completion. False when the chunk is rejected; cause tells why. The reader ends after the chunk
// when it is accepted.
bool ReadTmlClip(CTmlClipNode& record, CArchiveReader& file, qint32 clipChunkSize, const QString& directoryPrefix,
                 QString* cause = nullptr);

// The .tml file's folder, absolute, with its trailing "/" ("" for an empty path).
QString TmlDirectoryPrefix(const QString& tmlPath);
