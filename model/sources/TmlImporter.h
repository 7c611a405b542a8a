#pragma once
// The import of a Zorbel time-line project (.tml): the media files it names become sources of the
// clip collection, and its clips, converted to the open project's tracks, replace the document's
// internal clipboard, from where the user places them with Paste or Insert. The import itself puts
// nothing on the time line, keeps no undo step and repaints nothing.
//
// The main frame owns one importer and runs the file dialog; ImportProject does the rest, on the
// document it is given, with the UI services for its question and its messages, and a progress
// that may stop it while it reads. Between imports the importer holds nothing: every way out of
// ImportProject leaves its sources handed to the document or deleted and its staging empty.
//
// Sources: one per media file, made (and its file probed) for the first clip that names it; the
// later clips of that file use it. They join the collection in the order of the last clip that
// uses each, latest first.
//
// Staging: each clip the reader hands on becomes an audio clip and a video clip (AddImportedClip),
// staged under their foreign tracks, 0 to 31. Every clip of a foreign track is kept, in the order
// of their starts. The conversion takes the clips of the n-th used foreign track of a kind to the
// n-th project track of that group; a clip with no such project track is dropped and counted,
// never placed elsewhere. A dropped clip leaves its partner's links as it goes.
#include "model/file/TmlClipNode.h"
#include "model/sources/ImportedClipStaging.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class CFilm;
class CProjectState;
class CSrc;
class CStrovanderDoc;
class IImportProgress;

// What a conversion did with the staged clips.
struct TmlConversionCounts
{
    int converted = 0;    // appended to the clipboard
    int dropped = 0;      // cut away by the conversion rules (no source frame left, under one frame)
    int withoutTrack = 0; // no project track for their foreign track's ordinal
};

class CTmlImporter : public IImportedClipStaging
{
public:
    static constexpr int kTrackCount = CTmlClipNode::kForeignTrackCount;
    enum class Kind { Audio, Video };

    CTmlImporter();
    ~CTmlImporter() override;
    CTmlImporter(const CTmlImporter&) = delete;
    CTmlImporter& operator=(const CTmlImporter&) = delete;

    // The import of the .tml file at path into doc, after the file dialog, under the wait cursor:
    // - a file that cannot be read or is refused: "Can't import Zorbel project '<path>': <cause>."
    //   and nothing changes;
    // - progress said stop while the clips were read: nothing changes, nothing is said;
    // - no media file could be used: UnusableMediaText, and nothing changes (each missing file has
    //   also been reported once);
    // - no clip to place (none handed on, or none on a foreign track 0 to 31 with a length of a
    //   frame): NoClipText, and nothing changes;
    // - more used foreign tracks of a kind than the project has tracks of that group: the
    //   surplus-tracks question; Cancel changes nothing, OK drops the clips of the surplus tracks;
    // - then the clipboard is emptied, each media file joins the collection (or the project's
    //   source of the same path is used), the clip list refills, and the converted clips fill the
    //   clipboard.
    // True when the clipboard was replaced.
    bool ImportProject(CStrovanderDoc& doc, const QString& path, IImportProgress* progress = nullptr);

    // "Can't import Zorbel project '<tmlPath>': none of the media files it names can be used:
    // 'a.avi', 'b.wav', 'c.png'." with the file names of mediaPaths; past kNamedUnusableFiles of
    // them, the rest as " and <n> more".
    static constexpr int kNamedUnusableFiles = 5;
    static QString UnusableMediaText(const QString& tmlPath, const QStringList& mediaPaths);
    // "Can't import Zorbel project '<tmlPath>': no clip could be taken from it: <why>." where why
    // is "none of its clips names a media file, lies on a track from 0 to 31 and lasts 20 ms or
    // more" when the reader handed on no clip, else "its clips last less than a frame".
    static QString NoClipText(const QString& tmlPath, int handedClips);

    // ---- IImportedClipStaging
    CSrc* FindImportedSource(const QString& path) const override;
    CSrc* AddImportedSource(std::unique_ptr<CSrc> source) override;
    // A clip on a foreign track outside 0 to 31 is destroyed (it leaves its partner's links).
    void StageAudioClip(int foreignTrack, std::unique_ptr<CFilm> clip) override;
    void StageVideoClip(int foreignTrack, std::unique_ptr<CFilm> clip) override;

    // ---- the steps
    void ClearTrackUse();
    // Foreign tracks of the kind with at least one staged clip.
    int CountUsedTracks(Kind kind) const;
    // The position (from 1) of the foreign track among the used tracks of its kind, in track-number
    // order; 0 when that track is not used.
    int TrackOrdinal(Kind kind, int foreignTrack) const;
    // The number (from 1) of the foreign track that is the projectTracks-th used track of the kind:
    // the last one the project can take. kTrackCount when fewer tracks are used (nothing to cut);
    // 0 when the project has no track of that group.
    int FindCutTrack(Kind kind, int projectTracks) const;
    // Drops the staged clips of the foreign tracks numbered (from 1) above cut.
    void DropStagedClipsBeyond(Kind kind, int cut);
    // In one pass over the staging: the clips of each source in replaced use the source it maps
    // to, or are dropped when that is nullptr.
    void ReplaceStagedSources(const QHash<const CSrc*, CSrc*>& replaced);
    void DeleteAllStagedClips();
    // The surplus-tracks question for these counts; empty when the project has enough tracks of
    // both groups.
    static QString SurplusTracksQuestion(int usedAudio, int usedVideo, int projectAudio, int projectVideo);
    // The audio staging onto audio-group tracks, then the video staging onto video-group tracks,
    // appended to the state's clipboard. Afterwards the staging is empty.
    TmlConversionCounts ConvertClips(CProjectState& state);

    // ---- what the importer holds
    const std::vector<std::unique_ptr<CSrc>>& ImportedSources() const { return m_importedSources; }
    const std::vector<std::unique_ptr<CFilm>>& StagedClips(Kind kind, int foreignTrack) const;
    int TrackUse(Kind kind, int foreignTrack) const;
    int StagedClipCount() const;

private:
    using Staging = std::array<std::vector<std::unique_ptr<CFilm>>, kTrackCount>;
    using TrackUseCounts = std::array<int, kTrackCount>;

    Staging& StagingOf(Kind kind) { return kind == Kind::Audio ? m_audioStaging : m_videoStaging; }
    const Staging& StagingOf(Kind kind) const { return kind == Kind::Audio ? m_audioStaging : m_videoStaging; }
    const TrackUseCounts& UseOf(Kind kind) const { return kind == Kind::Audio ? m_audioTrackUse : m_videoTrackUse; }
    void Stage(Kind kind, int foreignTrack, std::unique_ptr<CFilm> clip);
    // The surplus-tracks question when the project lacks tracks; false when the user cancels.
    bool SettleSurplusTracks(const CProjectState& state);
    // The clip just handed on used the imported source of this file.
    void NoteSourceUse(const QString& path);
    // Each imported source, latest used first, into the document (or replaced by its source there).
    void EnterSources(CStrovanderDoc& doc);
    void ConvertStaging(Kind kind, CProjectState& state, TmlConversionCounts& counts);
    // Staged clips and imported sources deleted.
    void Discard();

    std::vector<std::unique_ptr<CSrc>> m_importedSources; // until handed to the document or deleted
    std::vector<quint64> m_sourceUse;                     // beside each: when a clip last used it
    quint64 m_useClock = 0;
    QHash<QString, std::size_t> m_sourceIndex;            // full path -> the latest source of that path
    Staging m_audioStaging;
    Staging m_videoStaging;
    TrackUseCounts m_videoTrackUse{};
    TrackUseCounts m_audioTrackUse{};
};
