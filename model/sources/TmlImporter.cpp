/*
 * Imports a foreign project file into the clip collection and the project's clipboard in two
 * phases. While the file is read, each handed clip goes through AddImportedClip with this importer
 * as the staging. New sources collect in m_importedSources, m_sourceIndex maps each path to its
 * slot and m_sourceUse records a use clock; clips collect per foreign track in the audio and video
 * stagings while per-track use counts grow. Only after a clean read, and after the user accepts
 * losing clips on tracks the project lacks, do the sources join the document and the clips move
 * onto the clipboard, snapped to frames, trimmed and placed on project tracks. Discard runs on
 * every exit path.
 */
#include "model/sources/TmlImporter.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/ProjectPaths.h"
#include "model/file/TmlProjectReader.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/sources/ImportProgress.h"
#include "model/sources/SourceAdding.h"
#include "platform/UiServices.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString kImportCaption = QStringLiteral("Import Zorbel Project");

// Foreign track numbers index fixed arrays of kTrackCount entries; any number outside that range
// is rejected before indexing.
bool IsForeignTrack(int track)
{
    return track >= 0 && track < CTmlImporter::kTrackCount;
}

bool HasVideoStream(const CSrc& source)
{
    return (source.m_nKind & (CSrc::kAlphaVideo | CSrc::kVideo)) != 0;
}

// The staged clip's times on the frame grid and within its source. False when nothing of it is
// left to place.
bool ConvertClipTimes(CFilm& clip)
{
    // A clip without a source gets 0 here, so any positive duration is cut to 0 and the frame
    // check below drops the clip.
    const double sourceDuration = clip.m_pSrc ? clip.m_pSrc->m_dDuration : 0.0;
    if (clip.m_dDuration > sourceDuration)
        clip.m_dDuration = sourceDuration;
    // The negated less-than also rejects NaN in either value.
    if (!(clip.m_dInPoint < clip.m_dSourceLength))
        return false;

    // A grid with a non-positive or non-finite frame length cannot be used, so the clip is
    // dropped.
    const double frame = g_dFrameDelta;
    if (!(frame > 0.0) || !std::isfinite(frame))
        return false;
    // Rounds half up. With a 40 ms frame, 59 ms gives floor(1.975) = 1, so 40 ms, and 60 ms gives
    // floor(2.0) = 2, so 80 ms.
    const auto nearestFrame = [frame](double ms) { return std::floor(ms / frame + 0.5) * frame; };
    // The source length rounds down, so 119 ms with 40 ms frames gives 80 ms and never reaches a
    // frame beyond the material.
    clip.m_dSourceLength = std::floor(clip.m_dSourceLength / frame) * frame;
    clip.m_dInPoint = nearestFrame(clip.m_dInPoint);
    clip.m_dStart = nearestFrame(clip.m_dStart);
    clip.m_dDuration = nearestFrame(clip.m_dDuration);
    // A clip never plays past the end of its source: cutting its duration to the source's alone
    // would leave an in-point plus duration beyond the material, frames that no player has.
    if (clip.m_dInPoint + clip.m_dDuration > clip.m_dSourceLength)
        clip.m_dDuration = clip.m_dSourceLength - clip.m_dInPoint;
    // After trimming, a clip shorter than one frame has nothing to show; the negated test drops
    // NaN as well.
    if (!(clip.m_dDuration >= frame))
        return false;
    // The fades are clamped only after the final duration is known, so neither fade is longer than
    // the clip.
    clip.m_dFadeIn = std::clamp(clip.m_dFadeIn, 0.0, clip.m_dDuration);
    clip.m_dFadeOut = std::clamp(clip.m_dFadeOut, 0.0, clip.m_dDuration);
    return true;
}

} // namespace

CTmlImporter::CTmlImporter() = default;

CTmlImporter::~CTmlImporter()
{
    // The staged clips go before the sources they point to.
    DeleteAllStagedClips();
    m_importedSources.clear();
}

// ---- the command

bool CTmlImporter::ImportProject(CStrovanderDoc& doc, const QString& path, IImportProgress* progress)
{
    Discard();
    // Discard leaves the track-use counts alone, so they are zeroed here before any clip is
    // staged.
    ClearTrackUse();

    HRESULT result = S_OK;
    QString cause;
    // The files that gave no source, in the order the clips named them.
    QStringList unusable;
    // Counts every clip the reader hands over, refused ones included. NoClipText uses it to tell a
    // file that handed over nothing from one whose clips all rounded away.
    int handedClips = 0;
    {
        // The braces bound the wait cursor to the reading, so it is gone before any message box
        // shows.
        CWaitCursor wait;
        // A file that gave no source (not found, or no media) is told about once per import.
        QSet<QString> refused;
        const QStringList importExtensions = doc.m_importExtensions;
        const TmlClipReceiver receiver = [&](const TmlHandedClip& clip) {
            ++handedClips;
            // Later clips of a refused file are skipped without probing the file again or
            // repeating its message.
            if (refused.contains(clip.path))
                return;
            if (!AddImportedClip(clip.path, clip.title, clip.audioTrack, clip.videoTrack, clip.start, clip.duration,
                                 clip.inPoint, clip.fadeIn, clip.fadeOut, clip.level, importExtensions, *this)) {
                refused.insert(clip.path);
                unusable.append(clip.path);
                return;
            }
            // Only clips whose source was accepted move its use clock on; EnterSources later sorts
            // the sources by that clock.
            NoteSourceUse(clip.path);
        };
        TmlHandingProgress handing;
        if (progress)
            handing = [progress](int handed, int total) { return progress->Advance(handed, total); };
        result = ReadTmlProject(path, receiver, &cause, handing);
    }
    if (progress)
        progress->Finish();
    // A stop result ends the import without a message, and everything staged is discarded.
    if (result == kTmlStopped) {
        Discard();
        return false;
    }
    if (result != S_OK) {
        Discard();
        if (cause.isEmpty())
            cause = QStringLiteral("the file cannot be read");
        UiServices().MessageBox(QStringLiteral("Can't import Zorbel project '%1': %2.").arg(path, cause),
                                kImportCaption, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    // No file gave a source and at least one failed, so the message names the failures instead of
    // the generic no-clip text.
    if (m_importedSources.empty() && !unusable.isEmpty()) {
        Discard();
        UiServices().MessageBox(UnusableMediaText(path, unusable), kImportCaption, MsgIcon::Exclamation,
                                MsgButtons::Ok);
        return false;
    }
    if (StagedClipCount() == 0) {
        // A file that reads well may still give nothing to place; the user is told why rather than
        // left to wonder, and the collection and the clipboard stay as they were.
        Discard();
        UiServices().MessageBox(NoClipText(path, handedClips), kImportCaption, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    // This runs before anything touches the document, so a Cancel here leaves the collection and
    // the clipboard unchanged.
    if (!SettleSurplusTracks(doc.m_state)) {
        Discard();
        return false;
    }

    CWaitCursor wait;
    // The clipboard is emptied before the converted clips are appended, so afterwards it holds
    // only this import.
    doc.m_state.ClearClipboard();
    // Sources enter before conversion because EnterSources may repoint staged clips at existing
    // sources or drop them, and ConvertClips must see the final pointers.
    EnterSources(doc);
    RefreshClipList();
    ConvertClips(doc.m_state);
    Discard();
    return true;
}

bool CTmlImporter::SettleSurplusTracks(const CProjectState& state)
{
    // The question compares the number of distinct foreign tracks that hold clips, not their
    // highest number, with the project's track counts.
    const int projectAudio = state.CountTracksOfGroup(CTrack::kGroupAudio);
    const int projectVideo = state.CountTracksOfGroup(CTrack::kGroupVideo);
    const QString question =
        SurplusTracksQuestion(CountUsedTracks(Kind::Audio), CountUsedTracks(Kind::Video), projectAudio, projectVideo);
    if (question.isEmpty())
        return true;
    if (UiServices().MessageBox(question, kImportCaption, MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return false;
    // Example: foreign audio clips on tracks 0, 2 and 5 with 2 project audio tracks. FindCutTrack
    // returns 3, one past track 2, the second used track, so the staging of tracks 3 and up, here
    // track 5, is cleared.
    DropStagedClipsBeyond(Kind::Audio, FindCutTrack(Kind::Audio, projectAudio));
    DropStagedClipsBeyond(Kind::Video, FindCutTrack(Kind::Video, projectVideo));
    return true;
}

void CTmlImporter::EnterSources(CStrovanderDoc& doc)
{
    IFrameServices* frame = CViewRegistry::Instance().frame;
    // The latest used first: the order in which the collection has always received them.
    std::vector<std::size_t> order(m_importedSources.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Each clock value is unique because every update takes a fresh ++m_useClock, so this order is
    // strictly by descending clock.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return m_sourceUse[a] > m_sourceUse[b]; });

    // The document's sources by path, the first of each path, as FindSource finds them.
    QHash<QString, CSrc*> collection;
    collection.reserve(qsizetype(doc.m_sources.size() + m_importedSources.size()));
    for (const auto& source : doc.m_sources) {
        if (!collection.contains(source->m_strPath))
            collection.insert(source->m_strPath, source.get());
    }

    // What the clips of each imported source that does not join use instead (nullptr: they go
    // with it). Those sources stay alive until no staged clip points to them.
    QHash<const CSrc*, CSrc*> replaced;
    std::vector<std::unique_ptr<CSrc>> retired;
    for (const std::size_t index : order) {
        // The source is moved out of its slot, so each imported source ends up either owned by the
        // document or in retired.
        std::unique_ptr<CSrc> source = std::move(m_importedSources[index]);
        if (!source)
            continue;
        // The path is already in the collection: the imported copy is retired, and its clips are
        // pointed at the existing source.
        if (CSrc* existing = collection.value(source->m_strPath)) {
            replaced.insert(source.get(), existing);
            retired.push_back(std::move(source));
            continue;
        }
        // A live source needs no player; without a frame every source passes. A refusal has
        // been told to the user by the frame.
        const bool entered = source->IsLive() || !frame || frame->AddSourceToPlayMap(*source);
        if (!entered) {
            // Marked null so that ReplaceStagedSources erases its clips rather than repointing
            // them.
            replaced.insert(source.get(), nullptr);
            retired.push_back(std::move(source));
            continue;
        }
        CSrc* added = doc.m_sources.emplace_back(std::move(source)).get();
        collection.insert(added->m_strPath, added);
        if (frame && HasVideoStream(*added))
            frame->AddFrameImageSource(*added);
    }
    // Runs while retired still owns the replaced sources, so no staged clip points at freed memory
    // while it is being repointed or erased; retired is destroyed when the function returns.
    if (!replaced.isEmpty())
        ReplaceStagedSources(replaced);
    m_importedSources.clear();
    m_sourceUse.clear();
    m_sourceIndex.clear();
}

void CTmlImporter::Discard()
{
    DeleteAllStagedClips();
    m_importedSources.clear();
    m_sourceUse.clear();
    m_sourceIndex.clear();
}

// ---- staging

CSrc* CTmlImporter::FindImportedSource(const QString& path) const
{
    const auto found = m_sourceIndex.constFind(path);
    // m_sourceIndex holds slot numbers into m_importedSources. EnterSources and Discard empty both
    // together, so a stored slot never outlives its vector entry.
    return found == m_sourceIndex.constEnd() ? nullptr : m_importedSources[found.value()].get();
}

CSrc* CTmlImporter::AddImportedSource(std::unique_ptr<CSrc> source)
{
    if (!source)
        return nullptr;
    // The slot recorded is the one that the push below fills.
    m_sourceIndex.insert(source->m_strPath, m_importedSources.size());
    m_importedSources.push_back(std::move(source));
    // Every addition takes a fresh clock tick, so m_sourceUse stays parallel to m_importedSources.
    m_sourceUse.push_back(++m_useClock);
    return m_importedSources.back().get();
}

void CTmlImporter::NoteSourceUse(const QString& path)
{
    const auto found = m_sourceIndex.constFind(path);
    if (found != m_sourceIndex.constEnd())
        m_sourceUse[found.value()] = ++m_useClock;
}

void CTmlImporter::StageAudioClip(int foreignTrack, std::unique_ptr<CFilm> clip)
{
    Stage(Kind::Audio, foreignTrack, std::move(clip));
}

void CTmlImporter::StageVideoClip(int foreignTrack, std::unique_ptr<CFilm> clip)
{
    Stage(Kind::Video, foreignTrack, std::move(clip));
}

void CTmlImporter::Stage(Kind kind, int foreignTrack, std::unique_ptr<CFilm> clip)
{
    if (!clip || !IsForeignTrack(foreignTrack))
        return; // destroyed here, out of its partner's links
    StagingOf(kind)[std::size_t(foreignTrack)].push_back(std::move(clip));
    TrackUseCounts& use = kind == Kind::Audio ? m_audioTrackUse : m_videoTrackUse;
    // A nonzero count marks the foreign track as used for TrackOrdinal, CountUsedTracks and
    // FindCutTrack.
    ++use[std::size_t(foreignTrack)];
}

void CTmlImporter::ClearTrackUse()
{
    m_audioTrackUse.fill(0);
    m_videoTrackUse.fill(0);
}

int CTmlImporter::CountUsedTracks(Kind kind) const
{
    const TrackUseCounts& use = UseOf(kind);
    return int(std::count_if(use.begin(), use.end(), [](int count) { return count != 0; }));
}

int CTmlImporter::TrackOrdinal(Kind kind, int foreignTrack) const
{
    const TrackUseCounts& use = UseOf(kind);
    if (!IsForeignTrack(foreignTrack) || use[std::size_t(foreignTrack)] == 0)
        return 0;
    // Example: use counts {2, 0, 1, 3} give foreign track 3 ordinal 3, as tracks 0 and 2 before it
    // are used, and track 1 ordinal 0.
    return 1 + int(std::count_if(use.begin(), use.begin() + foreignTrack, [](int count) { return count != 0; }));
}

int CTmlImporter::FindCutTrack(Kind kind, int projectTracks) const
{
    // A project with no tracks of the group cuts at 0, which drops every staged clip of that kind.
    if (projectTracks <= 0)
        return 0;
    const TrackUseCounts& use = UseOf(kind);
    int seen = 0;
    for (int track = 0; track < kTrackCount; ++track) {
        if (use[std::size_t(track)] != 0 && ++seen == projectTracks)
            return track + 1;
    }
    // There are no more used tracks than the project holds, so the cut lies past the last track
    // and nothing is dropped.
    return kTrackCount;
}

void CTmlImporter::DropStagedClipsBeyond(Kind kind, int cut)
{
    Staging& staging = StagingOf(kind);
    // A negative cut counts as 0.
    for (int track = std::max(cut, 0); track < kTrackCount; ++track)
        staging[std::size_t(track)].clear();
}

void CTmlImporter::ReplaceStagedSources(const QHash<const CSrc*, CSrc*>& replaced)
{
    for (Staging* staging : {&m_audioStaging, &m_videoStaging}) {
        for (auto& clips : *staging) {
            // Each clip has one of three outcomes. A source not in the map keeps the clip as it
            // is; a source mapped to null erases and destroys the clip; a source mapped to an
            // existing source keeps the clip and repoints it.
            std::erase_if(clips, [&replaced](const std::unique_ptr<CFilm>& clip) {
                const auto found = replaced.constFind(clip->m_pSrc);
                if (found == replaced.constEnd())
                    return false;
                if (!found.value())
                    return true;
                clip->m_pSrc = found.value();
                return false;
            });
        }
    }
}

void CTmlImporter::DeleteAllStagedClips()
{
    for (Staging* staging : {&m_audioStaging, &m_videoStaging}) {
        for (auto& clips : *staging)
            clips.clear();
    }
}

// ---- the messages

QString CTmlImporter::UnusableMediaText(const QString& tmlPath, const QStringList& mediaPaths)
{
    QStringList names;
    // At most kNamedUnusableFiles names are listed, each as its last path component in quotes; the
    // rest are only counted at the end.
    for (const QString& media : mediaPaths.first(std::min<qsizetype>(mediaPaths.size(), kNamedUnusableFiles)))
        names.append(u'\'' + LastPathComponent(media) + u'\'');
    QString text = QStringLiteral("Can't import Zorbel project '%1': none of the media files it names can be used: %2")
                       .arg(tmlPath, names.join(QStringLiteral(", ")));
    if (mediaPaths.size() > kNamedUnusableFiles)
        text += QStringLiteral(" and %1 more").arg(mediaPaths.size() - kNamedUnusableFiles);
    return text + u'.';
}

QString CTmlImporter::NoClipText(const QString& tmlPath, int handedClips)
{
    // The reader hands on only the clips that name a media file, lie on a foreign track it can
    // take and last long enough; what it handed on and still gave nothing had no length on the
    // frame grid.
    const QString why = handedClips == 0
                            ? QStringLiteral("none of its clips names a media file, lies on a track from 0 to %1 and "
                                             "lasts 20 ms or more")
                                  .arg(kTrackCount - 1)
                            : QStringLiteral("its clips last less than a frame");
    return QStringLiteral("Can't import Zorbel project '%1': no clip could be taken from it: %2.").arg(tmlPath, why);
}

// ---- the question

QString CTmlImporter::SurplusTracksQuestion(int usedAudio, int usedVideo, int projectAudio, int projectVideo)
{
    // A shortage in either group produces a question. When the project has at least as many tracks
    // of both groups, the empty result tells SettleSurplusTracks there is nothing to ask.
    const bool audioShort = projectAudio < usedAudio;
    const bool videoShort = projectVideo < usedVideo;
    QString used;
    QString project;
    if (audioShort && videoShort) {
        used = QStringLiteral("There're %1 audio and %2 video").arg(usedAudio).arg(usedVideo);
        project = QStringLiteral("%1 audio and %2 video ").arg(projectAudio).arg(projectVideo);
    } else if (audioShort) {
        used = QStringLiteral("There're %1 audio").arg(usedAudio);
        project = QStringLiteral("%1 audio ").arg(projectAudio);
    } else if (videoShort) {
        used = QStringLiteral("There're %1 video").arg(usedVideo);
        project = QStringLiteral("%1 video ").arg(projectVideo);
    } else {
        return {};
    }
    return used + QStringLiteral(" tracks in the selected Zorbel project.\n")
        + QStringLiteral("But in the current project there're ") + project + QStringLiteral("tracks only.\n")
        + QStringLiteral("Superfluous clips will be deleted!");
}

// ---- the conversion

TmlConversionCounts CTmlImporter::ConvertClips(CProjectState& state)
{
    TmlConversionCounts counts;
    ConvertStaging(Kind::Audio, state, counts);
    ConvertStaging(Kind::Video, state, counts);
    return counts;
}

void CTmlImporter::ConvertStaging(Kind kind, CProjectState& state, TmlConversionCounts& counts)
{
    // The project's tracks of the group in state order; ordinal n maps to the nth of them.
    const quint32 group = kind == Kind::Audio ? CTrack::kGroupAudio : CTrack::kGroupVideo;
    std::vector<CTrack*> groupTracks;
    for (const auto& track : state.GetTracks()) {
        if (track->GetGroup() == group)
            groupTracks.push_back(track.get());
    }
    Staging& staging = StagingOf(kind);
    for (int foreignTrack = 0; foreignTrack < kTrackCount; ++foreignTrack) {
        // Moved out and then cleared, so the staging slot is known to be empty whatever the move
        // left in it.
        std::vector<std::unique_ptr<CFilm>> clips = std::move(staging[std::size_t(foreignTrack)]);
        staging[std::size_t(foreignTrack)].clear();
        const int ordinal = TrackOrdinal(kind, foreignTrack);
        for (std::unique_ptr<CFilm>& clip : clips) {
            // A clip whose times leave nothing, or one on a track with no recorded use, counts as
            // dropped.
            if (!ConvertClipTimes(*clip) || ordinal == 0) {
                ++counts.dropped;
                clip.reset();
                continue;
            }
            // The ordinal exceeds the project's tracks of the group, so the clip has nowhere to go
            // and counts as without a track.
            if (ordinal > int(groupTracks.size())) {
                ++counts.withoutTrack;
                clip.reset();
                continue;
            }
            // The clip is bound to its project track before it moves to the clipboard.
            clip->SetTrack(groupTracks[std::size_t(ordinal - 1)]);
            state.AppendToClipboard(std::move(clip));
            ++counts.converted;
        }
    }
}

// ---- what the importer holds

const std::vector<std::unique_ptr<CFilm>>& CTmlImporter::StagedClips(Kind kind, int foreignTrack) const
{
    // Returned for an out-of-range track so that callers always get a valid reference; the
    // function-local static lives until the program ends.
    static const std::vector<std::unique_ptr<CFilm>> kNone;
    return IsForeignTrack(foreignTrack) ? StagingOf(kind)[std::size_t(foreignTrack)] : kNone;
}

int CTmlImporter::TrackUse(Kind kind, int foreignTrack) const
{
    return IsForeignTrack(foreignTrack) ? UseOf(kind)[std::size_t(foreignTrack)] : 0;
}

int CTmlImporter::StagedClipCount() const
{
    int count = 0;
    for (const Staging* staging : {&m_audioStaging, &m_videoStaging}) {
        for (const auto& clips : *staging)
            count += int(clips.size());
    }
    return count;
}
