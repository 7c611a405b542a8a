#pragma once
// The bytes of a project file (.svl): one writer and one reader over ProjectFileContents, field by
// field in the same order, little-endian with counted strings. The file has no signature and no
// checked version; it is a project file by its extension alone. The bytes go through one buffer
// (CProjectFileWriter), which the save also fills straight from the project; Check reads as Read
// does but keeps nothing: the save's read-back check.
//
// The reader checks every field before anything uses it. Only what makes the file unreadable
// refuses it as a whole, like a file cut short: a count that the bytes cannot hold, a text longer
// than the file, a time that is not a finite number (or a clip whose end is not), a track count of
// 0, a kind of track this editor does not know. A value that a stored file may hold and that can be
// put right is repaired and noted: an enumeration outside its values takes its default, a number
// outside its range the nearer end (the undo depth, title regions, pane widths, a volume, a level),
// a negative length 0, an unusable rectangle or size the default layout's, unknown bits are
// dropped. Direction and precision mean something on moving-title tracks only and are kept as they
// are on the others. Values that only remember a dialog's last choice (filter indexes, the repeat
// count, the first visible track) are left to the caller, which knows their lists.
//
// Every refusal and repair is told in words with the byte where its field starts:
// "track 3: title direction 7 is outside 0..3 (byte 1,214)".
#include "model/file/ProjectFileContents.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class CProjectFileWriter;

enum class ProjectFileError {
    None,
    Damaged,      // cut short, or a field out of its range, before the clip records
    NoTracks,     // the track count is 0
    DamagedClips, // cut short or out of range in the clip count or records
};

struct ProjectFileReadResult
{
    ProjectFileError error = ProjectFileError::None;
    qint64 position = 0; // byte where reading stopped
    QString reason;      // why the file was refused, and where: the second line of the message
    QStringList repairs; // what was put right in a file that was read, and where

    bool Ok() const { return error == ProjectFileError::None; }
};

class CProjectFile
{
public:
    // Bytes of the fixed head (with the track count) and of the window and bar blocks.
    static constexpr qint64 kHeadBytes = 122;
    static constexpr qint64 kWindowAndBarBytes = 96;
    // Minimal bytes of each record, for bounding counts.
    static constexpr qint64 kMinTrackBytes = 77;
    static constexpr qint64 kMinFavouriteBytes = 6;
    static constexpr qint64 kMinTreeDirBytes = 5;
    static constexpr qint64 kMinSourceBytes = 32;
    static constexpr qint64 kMinClipBytes = 89;

    // Bounds of the checks.
    static constexpr int kMaxScreenCoordinate = 1'000'000;
    static constexpr int kMaxTitleRegionValue = 65535;
    static constexpr int kMaxFrameSide = 8192;
    static constexpr quint32 kKnownSourceKindBits = 0x1 | 0x2 | 0x4 | 0x10000 | 0x20000;
    static constexpr quint32 kKnownClipFlagBits = 0x1 | 0x2 | 0x4 | 0x10000 | 0x20000;

    // The file's bytes. Throws CArchiveException only for a string longer than 4 GiB.
    static QByteArray Write(const ProjectFileContents& contents);
    // Everything before the clip count: the head, tracks, window and bar blocks, favourites, tree
    // directories and sources of contents (its clips are left to the caller).
    static void WriteSettings(CProjectFileWriter& writer, const ProjectFileContents& contents);
    // The file's size at the least (each text at one byte a UTF-16 unit): the room to reserve.
    static qsizetype EstimatedBytes(const ProjectFileContents& contents);
    // Reads and checks a whole file; contents is filled only when the result is Ok.
    static ProjectFileReadResult Read(QByteArrayView bytes, ProjectFileContents& contents);
    // Checks a whole file as Read does, with the same result, and keeps nothing: texts are bounded
    // and passed over, records read one over the other. The save's read-back check.
    static ProjectFileReadResult Check(QByteArrayView bytes);
};
