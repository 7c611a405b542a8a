#pragma once
// The bytes of a project file (.svl): one writer and one reader over ProjectFileContents, field by
// field in the same order, little-endian with counted strings. The file has no signature and no
// checked version; it is a project file by its extension alone.
//
// The reader checks every field before anything uses it: counts and lengths against the bytes
// left, numbers that must be finite, enumerations, the visible range, the project size, the undo
// depth, track kinds and heights, title settings and window rectangles. A file that fails any check
// is refused as a whole, like one cut short. Values that only remember a dialog's last choice
// (filter indexes, the repeat count, the first visible track) are left to the caller, which knows
// their lists.
#include "model/file/ProjectFileContents.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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
    QString reason;      // for diagnostics, never shown

    bool Ok() const { return error == ProjectFileError::None; }
};

class CProjectFile
{
public:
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
    // Reads and checks a whole file; contents is filled only when the result is Ok.
    static ProjectFileReadResult Read(QByteArrayView bytes, ProjectFileContents& contents);
};
