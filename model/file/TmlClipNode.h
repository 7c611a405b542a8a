#pragma once
// One clip of a Zorbel time-line project (.tml) as the reader takes it from the file: the media
// file, the times in whole milliseconds, the foreign tracks and the level in the file's scale
// (512 = unity).
//
// The reader fills the fields from a clip chunk and then completes the record (Complete): the
// tracks follow the file's video and audio paths, the out-point follows the start and end, a clip
// that is too short loses its tracks, and the level envelope gives the fades and the level. After
// the whole file is read, ScaleLevel applies the track and master levels. Every computation is
// done in 64 bits and kept in range, so that no value of a damaged file can overflow.
//
// The record knows no file and no project; the import turns records into clips.
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// A point of a clip's level envelope: a time in the source (ms) and a level (512 = unity).
struct TmlEnvelopePoint
{
    qint32 time = 0;
    qint32 level = 0;
    bool operator==(const TmlEnvelopePoint&) const = default;
};

class CTmlClipNode
{
public:
    // Foreign tracks are numbered 0 to 31; the level table and the import's staging have one entry
    // each.
    static constexpr int kForeignTrackCount = 32;
    using LevelTable = std::array<qint32, kForeignTrackCount>;

    static constexpr qint32 kUnityLevel = 512;
    // The file's levels go up to 4.0.
    static constexpr qint32 kMaxLevel = 2048;
    // Clips shorter than this (ms) are dropped.
    static constexpr qint32 kMinDuration = 20;
    // What ScaleLevel divides by: a unity track level times a unity master scale.
    static constexpr qint64 kLevelScaleDivisor = qint64(kUnityLevel) * kUnityLevel;

    // A track is used when it is 0 or more; a negative track means none.
    bool HasVideoTrack() const { return m_nVideoTrack >= 0; }
    bool HasAudioTrack() const { return m_nAudioTrack >= 0; }
    bool HasTrack() const { return HasVideoTrack() || HasAudioTrack(); }
    // end - start, in 64 bits (the file's times are checked, but a damaged end may lie before the start).
    qint64 GetDuration() const { return qint64(m_nEnd) - m_nStart; }

    // After the clip chunk's last field. hasVideo and hasAudio tell whether the clip's media file
    // carries its video and its audio (see the reader's path rules). A track without its mark
    // becomes -1; one with its mark but negative becomes 0; one above 31 becomes -1 (that part of
    // the clip is dropped). The out-point becomes in-point + duration; a clip shorter than 20 ms
    // loses both tracks; an audio clip with an envelope of two points or more takes its fades and
    // level from it (ApplyEnvelope).
    void Complete(bool hasVideo, bool hasAudio);
    // Fades where the envelope ends its rise and begins its fall inside [in-point, out-point], and
    // the level times the higher of those two envelope levels. Fades are kept within the clip and
    // the level within 0 to 4.0. Frees the envelope. Nothing without an audio track or with fewer
    // than two points.
    void ApplyEnvelope();
    // level = track level x level x master scale / (512 x 512) for the clip's audio track; 0 without
    // one. Each factor is taken within 0 to 4.0 and so is the result.
    void ScaleLevel(const LevelTable& trackLevels, qint32 masterScale);

    bool operator==(const CTmlClipNode&) const = default;

    QString m_strPath;       // the media file, joined to the .tml file's folder when stored relative
    QString m_strTitle;      // up to 128 bytes of the file
    qint32 m_nStart = 0;     // ms on the time line
    qint32 m_nEnd = 0;
    qint32 m_nInPoint = 0;   // ms into the source
    qint32 m_nOutPoint = 0;
    qint32 m_nVideoTrack = -1; // foreign track numbers, 0-based
    qint32 m_nAudioTrack = -1;
    qint32 m_nLevel = kUnityLevel;
    qint32 m_nFlags = 0;     // kept from the file, not used
    qint32 m_nFadeIn = 0;    // ms
    qint32 m_nFadeOut = 0;
    double m_dTimeSeconds = 0.0; // a time of the file, kept in seconds, not used
    std::vector<TmlEnvelopePoint> m_envelope;
};
