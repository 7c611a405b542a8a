#include "model/document/StrovanderDoc.h"

#include "components/ComponentFactory.h"
#include "components/Pictavel.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/DocumentSettings.h"
#include "model/document/DocumentSettingsSection.h"
#include "model/document/RepaintCodes.h"
#include "model/project/ClipDurations.h"
#include "model/project/ColorSettings.h"
#include "model/project/Film.h"
#include "model/project/FirstByNumber.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/ZoomHistory.h"
#include "model/settings/SettingsSections.h"
#include "platform/FlatTable.h"


#include <algorithm>
#include <cmath>

namespace {

bool IsFinite(double value) { return std::isfinite(value); }

// A frame duration the zoom steps can be built from; otherwise the steps of 25 frames/s.
double UsableFrameDelta() { return IsFinite(g_dFrameDelta) && g_dFrameDelta > 0.0 ? g_dFrameDelta : 40.0; }

} // namespace

CStrovanderDoc::CStrovanderDoc(std::shared_ptr<IDocumentSettings> settings, QObject* parent)
    : QObject(parent), m_pSettings(std::move(settings))
{
    m_pShortCutManager = std::make_unique<CShortCutManager>();
    if (m_pSettings)
        m_pSettings->LoadShortCutTable(*m_pShortCutManager);

    if (!m_pSettings || !m_pSettings->LoadDocumentSettings(*this))
        SetDefaultSettings();
    SanitizeSettings();

    if (m_pSettings)
        m_pSettings->LoadFavouriteDirs(m_favourites);

    BuildZoomScaleTable();
    InitLinkStateNames();
    InitSelectionStateNames();
    InitGroupNames();
    InitOpenFileFilters();
    // Stored filter indexes can only be checked once the picture loader's filter list is known.
    LimitFilterIndexes(*this);
    InitSourceListColumns();
    InitTracks();
    // The stored first visible track is checked once the tracks it counts are there.
    LimitFirstVisibleTrack();
    m_undo.SetDepth(m_nUndoDepth);
}

CStrovanderDoc::~CStrovanderDoc()
{
    if (m_pSettings) {
        m_pSettings->SaveDocumentSettings(*this);
        m_pSettings->SaveTracksArray(m_state.GetTracks());
        m_pSettings->SaveFavouriteDirs(m_favourites);
    }
    m_zoomHistory.clear();
    m_favourites.clear();
    // Clips and snapshots go before the sources they point to.
    m_undo.Clear();
    m_state.DeleteAll();
    m_sources.clear();
    m_treeDirs.clear();
    if (m_pSettings && m_pShortCutManager)
        m_pSettings->SaveShortCutTable(*m_pShortCutManager);
    m_pShortCutManager.reset();
}

// ---- document life

bool CStrovanderDoc::OnNewDocument()
{
    m_strProjectPath.clear();
    m_strProjectDir.clear();
    SetModifiedFlag(false);
    ClearProject(kClearForNew);
    return true;
}

void CStrovanderDoc::SetProjectPath(const QString& fullPath)
{
    m_strProjectPath = fullPath;
    const qsizetype separator = std::max(fullPath.lastIndexOf(u'/'), fullPath.lastIndexOf(u'\\'));
    m_strProjectDir = separator < 0 ? QString() : fullPath.left(separator);
}

void CStrovanderDoc::SetModifiedFlag(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

// ---- edits and undo

bool CStrovanderDoc::PushUndo(int actionCode)
{
    const bool isEdit = UndoAction::IsSnapshotCode(actionCode);
    const bool stored = m_undo.Push(m_state, actionCode);
    if (isEdit && !UndoAction::IsSelectionOnly(actionCode))
        MarkModified();
    return stored;
}

bool CStrovanderDoc::Undo()
{
    return StepThroughUndo(true);
}

bool CStrovanderDoc::Redo()
{
    return StepThroughUndo(false);
}

bool CStrovanderDoc::StepThroughUndo(bool backward)
{
    // The tracks the step replaced are freed once the loop runs: a step over a large project
    // costs what it makes, not what it lets go.
    std::vector<std::unique_ptr<CTrack>> replaced;
    if (!m_undo.Step(m_state, backward, &replaced))
        return false;
    m_released.Take(replaced);
    RecountSourceUsage();
    MarkModified();
    emit stateReplaced();
    emit sourcesChanged();
    emit repaintRequested(kRepaintAllPanes);
    return true;
}

void CStrovanderDoc::ChangeUndoDepth(int depth)
{
    const int clamped = CUndoManager::ClampDepth(depth);
    if (clamped != m_undo.GetDepth()) {
        m_undo.Clear();
        m_undo.SetDepth(clamped);
    }
    m_nUndoDepth = clamped;
}

// ---- clearing and the default project

bool CStrovanderDoc::ClearProject(int mode, std::vector<std::unique_ptr<CFilm>>* spareClips)
{
    emit projectClearing();
    if (mode == kClearForRead)
        m_zoomHistory.clear();

    // The favourites read from the settings at start-up are the user's, not a project's: the New
    // that the program makes at start-up keeps them. A project read brings its own.
    if (!(m_bKeepFavouritesOnNew && mode == kClearForNew))
        m_favourites.clear();
    m_bKeepFavouritesOnNew = false;

    if (spareClips)
        spareClips->reserve(spareClips->size() + std::size_t(m_state.GetClipCount()));
    for (const auto& track : m_state.GetTracks()) {
        if (!spareClips) {
            track->DeleteAllClips();
            continue;
        }
        for (auto& clip : track->TakeAllClips())
            spareClips->push_back(std::move(clip));
    }
    if (mode == kClearForRead)
        m_state.DeleteAllTracks();
    m_state.ClearClipboard();
    m_state.DeleteAllMarks();
    if (spareClips) {
        // The project read next is small beside what a large one costs to free: that waits.
        std::vector<std::unique_ptr<CUndoRecord>> records;
        std::shared_ptr<const CUndoSnapshot> base;
        m_undo.Clear(records, base);
        m_released.Take(records, base);
        m_released.Take(m_sources);
    } else {
        m_undo.Clear();
    }
    m_sources.clear();
    emit stateReplaced();

    emit projectCleared();
    emit repaintRequested(kPaneOverview);
    emit sourcesChanged();
    return true;
}

void CStrovanderDoc::ResetToDefaultProject(ITracksWindow* tracksWindow)
{
    SetDefaultSettings();
    BuildZoomScaleTable();

    m_state.CreateDefaultTracks();
    m_state.RefreshTrackColors();
    m_state.SetTracksWindow(tracksWindow);
    m_state.ReloadTrackIcons();
    RebuildZoomHistory();
    emit stateReplaced();
    // The frame lays the new tracks out and brings its panes in line.
    emit defaultProjectBuilt();
}

void CStrovanderDoc::RestoreClipLinks(std::vector<CClipLinkRecord>& records)
{
    std::vector<ClipLinkNumbers> entries;
    entries.reserve(records.size());
    for (const CClipLinkRecord& record : records)
        entries.push_back({record.m_pClip, record.m_linkNumbers});
    RestoreClipLinks(entries);
    FreeLinkRecords(records);
}

void CStrovanderDoc::RestoreClipLinks(std::span<const ClipLinkNumbers> entries, std::pmr::memory_resource* room)
{
    // Flat tables throughout: a project holds a hundred thousand clips, most with one partner.
    // The clips are read once, ahead of the walk, for their numbers.
    const auto& tracks = m_state.GetTracks();
    std::size_t clipCount = 0;
    for (const auto& track : tracks)
        clipCount += track->GetClips().size();
    std::pmr::vector<std::pair<qint32, CFilm*>> numbered(room); // in project order
    numbered.reserve(clipCount);
    for (const auto& track : tracks) {
        const auto& clips = track->GetClips();
        for (std::size_t i = 0; i < clips.size(); ++i) {
            // Only the number is read: its line alone is asked for, further ahead than a whole clip.
            if (i + 4 * CFilm::kPrefetchAhead < clips.size())
                __builtin_prefetch(&clips[i + 4 * CFilm::kPrefetchAhead]->m_nSaveNumber);
            numbered.emplace_back(clips[i]->m_nSaveNumber, clips[i].get());
        }
    }
    const CFirstByNumber<CFilm> byNumber(std::move(numbered));
    std::pmr::vector<CFilm::PartnerList> lists(room);
    std::pmr::vector<CFilm*> partners(room);
    std::size_t numberCount = 0;
    for (const ClipLinkNumbers& entry : entries)
        numberCount += entry.numbers.size();
    lists.reserve(entries.size());
    partners.reserve(numberCount);
    const auto add = [&](const ClipLinkNumbers& entry) {
        for (const qint32 number : entry.numbers) {
            if (CFilm* partner = byNumber.Find(number))
                partners.push_back(partner);
        }
    };
    const auto open = [&](CFilm* clip) { lists.push_back({clip, partners.size(), 0}); };
    const auto close = [&] { lists.back().count = partners.size() - lists.back().first; };

    // The reader hands the clips over in project order: one walk beside them gathers each clip's
    // entries. Entries in any other order are found by a search of them sorted by clip.
    std::size_t next = 0;
    bool inOrder = true;
    for (const auto& track : tracks) {
        for (const auto& clip : track->GetClips()) {
            while (next < entries.size() && !entries[next].clip)
                ++next;
            if (next == entries.size() || entries[next].clip != clip.get())
                continue;
            open(clip.get());
            for (; next < entries.size() && (entries[next].clip == clip.get() || !entries[next].clip); ++next) {
                if (entries[next].clip)
                    add(entries[next]);
            }
            close();
        }
    }
    for (; next < entries.size(); ++next)
        inOrder = inOrder && !entries[next].clip;
    if (!inOrder) {
        lists.clear();
        partners.clear();
        std::pmr::vector<std::pair<const CFilm*, std::size_t>> byClip(room);
        byClip.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].clip)
                byClip.emplace_back(entries[i].clip, i);
        }
        std::sort(byClip.begin(), byClip.end());
        for (const auto& track : tracks) {
            for (const auto& clip : track->GetClips()) {
                const CFilm* here = clip.get();
                auto found = std::lower_bound(byClip.begin(), byClip.end(), std::make_pair(here, std::size_t(0)));
                if (found == byClip.end() || found->first != clip.get())
                    continue;
                open(clip.get());
                for (; found != byClip.end() && found->first == clip.get(); ++found)
                    add(entries[found->second]);
                close();
            }
        }
    }
    // Links are kept two-way (and never to the clip itself), whatever the file says, so that no
    // clip can keep a pointer to a partner that has gone.
    CFilm::LinkMany(lists, partners);
}

// ---- settings

void CStrovanderDoc::SetDefaultSettings()
{
    m_nLoadClipFilterIndex = 1;
    m_nLoadSourceFilterIndex = 1;
    m_state.SetVisibleRange(kDefaultWorkAreaStart, kDefaultWorkAreaStop);
    m_dProjectSize = kDefaultProjectSize;
    m_dRangeStart = 0.0;
    m_dRangeStop = 0.0;
    m_bRangeSet = false;
    m_dTimeMark = 0.0;
    m_nRepeatClipValue = 1;
    m_nUndoDepth = CUndoManager::kDefaultDepth;
    m_bExclusiveSolo = false;
    m_bPickRedLine = false;
    m_bKestrineCompatible = false;
    m_nSnapshotsType = kDefaultSnapshotsType;
    m_nTimeDisplayMode = kTimeMilliseconds;
    m_nPlaybackStartType = 1;
    m_nFirstVisibleTrack = 0;
    m_nDirViewFilterIndex = 0;
    SetDefaultClipDurations();
    SetDefaultTrackColors();
}

void CStrovanderDoc::SanitizeSettings()
{
    const double start = m_state.GetVisibleStart();
    const double stop = m_state.GetVisibleStop();
    if (!IsFinite(start) || !IsFinite(stop) || !(stop > start))
        m_state.SetVisibleRange(kDefaultWorkAreaStart, kDefaultWorkAreaStop);
    if (!IsFinite(m_dProjectSize) || !(m_dProjectSize > 0.0))
        m_dProjectSize = kDefaultProjectSize;
    if (!IsFinite(m_dRangeStart) || !IsFinite(m_dRangeStop)) {
        m_dRangeStart = 0.0;
        m_dRangeStop = 0.0;
        m_bRangeSet = false;
    }
    if (!IsFinite(m_dTimeMark))
        m_dTimeMark = 0.0;
    if (m_nTimeDisplayMode < kTimeMilliseconds || m_nTimeDisplayMode > kTimeSmpte)
        m_nTimeDisplayMode = kTimeMilliseconds;
    m_nUndoDepth = CUndoManager::ClampDepth(m_nUndoDepth);
    if (!IsFinite(g_dSlideShowDuration) || !(g_dSlideShowDuration > 0.0))
        g_dSlideShowDuration = 10000.0;
    if (!IsFinite(g_dStillImageDuration) || !(g_dStillImageDuration > 0.0))
        g_dStillImageDuration = 5000.0;
    if (!IsFinite(g_dLiveDuration) || !(g_dLiveDuration > 0.0))
        g_dLiveDuration = 15000.0;
}

void CStrovanderDoc::LimitFirstVisibleTrack()
{
    std::vector<CTrack*> shown;
    m_state.GetShownTracks(shown);
    m_nFirstVisibleTrack = std::clamp(m_nFirstVisibleTrack, 0, std::max(int(shown.size()) - 1, 0));
}

void CStrovanderDoc::SetRange(double startMs, double stopMs)
{
    m_dRangeStart = startMs;
    m_dRangeStop = stopMs;
}

// ---- tables

void CStrovanderDoc::BuildZoomScaleTable()
{
    m_zoomSteps.clear();
    if (m_nTimeDisplayMode == kTimeFrames || m_nTimeDisplayMode == kTimeSmpte) {
        const double frame = UsableFrameDelta();
        double decade = 1.0;
        for (int k = 0; k <= 6; ++k, decade *= 10.0) {
            for (double factor : {1.0, 2.0, 5.0})
                m_zoomSteps.push_back(factor * decade * frame);
        }
        return;
    }
    // Milliseconds; also for a mode without a table of its own, so the ruler always finds a step.
    static constexpr double kMilliseconds[] = {
        1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 3000, 5000, 10000, 20000, 30000, 60000,
        120000, 180000, 300000, 600000, 1200000, 1800000, 3600000, 7200000, 10800000, 18000000, 36000000,
    };
    m_zoomSteps.assign(std::begin(kMilliseconds), std::end(kMilliseconds));
}

void CStrovanderDoc::InitGroupNames()
{
    m_groupNames = {QStringLiteral("All groups"), QStringLiteral("Active")};
    for (int i = 1; i <= 10; ++i)
        m_groupNames.append(QStringLiteral("Groupe %1").arg(i));
    m_groupNames.append(QStringLiteral("Export separator"));
    m_groupNames.append(QStringLiteral("Stop playback"));
}

void CStrovanderDoc::InitSelectionStateNames()
{
    m_selectionNames = {QStringLiteral("None"), QStringLiteral("Selected")};
}

void CStrovanderDoc::InitLinkStateNames()
{
    m_linkNames = {QStringLiteral("Unlinked"), QStringLiteral("Linked")};
}

void CStrovanderDoc::InitSourceListColumns()
{
    m_sourceListColumns = {QStringLiteral("File name"), QStringLiteral("File path"), QStringLiteral("Duration"),
                           QStringLiteral("Usage"),     QStringLiteral("File size"), QStringLiteral("Modified"),
                           QStringLiteral("Type")};
}

QStringList CStrovanderDoc::ParseImportExtensions(const QString& filterText)
{
    QStringList extensions;
    const qsizetype length = filterText.size();
    for (qsizetype i = 0; i + 1 < length; ++i) {
        if (filterText[i] != u'*' || filterText[i + 1] != u'.')
            continue;
        qsizetype end = i + 2;
        while (end < length && filterText[end] != u';' && filterText[end] != u')' && filterText[end] != u'|')
            ++end;
        const QString extension = filterText.mid(i + 2, end - (i + 2));
        // "*.*" and the like name no picture format.
        if (extension.isEmpty() || extension.contains(u'*') || extension.contains(u'?'))
            continue;
        if (!extensions.contains(extension, Qt::CaseInsensitive))
            extensions.append(extension);
    }
    return extensions;
}

QStringList CStrovanderDoc::ParseFilterPairs(const QString& filterText)
{
    QStringList pieces = filterText.split(u'|');
    pieces.removeLast(); // the text after the last '|' (all of it when there is none)
    // A description without its pattern would shift every later filter's index.
    if (pieces.size() % 2 != 0)
        pieces.removeLast();
    return pieces;
}

void CStrovanderDoc::InitOpenFileFilters()
{
    m_openFilters = {QStringLiteral("AVI files(*.AVI)"), QStringLiteral("*.AVI"), QStringLiteral("Wave files(*.WAV)"),
                     QStringLiteral("*.WAV")};
    std::shared_ptr<IPictavel> loader;
    const HRESULT created = CoCreateInstance(ClassId::Pictavel, loader);
    if (ReportHResult(created, QStringLiteral("CoCreateInstance failed")) && loader) {
        QString text;
        if (ReportHResult(loader->GetImportFilter(&text), QStringLiteral("Getting import filter failed"))) {
            for (const QString& extension : ParseImportExtensions(text)) {
                if (!m_importExtensions.contains(extension, Qt::CaseInsensitive))
                    m_importExtensions.append(extension);
            }
            m_openFilters.append(ParseFilterPairs(text));
        }
    }
    m_openFilters.append(QStringLiteral("All files(*.*)"));
    m_openFilters.append(QStringLiteral("*.*"));
}

QString CStrovanderDoc::GetOpenFilterDescription(int filterIndex) const
{
    const qsizetype entry = 2 * static_cast<qsizetype>(filterIndex);
    return filterIndex >= 0 && entry + 1 < m_openFilters.size() ? m_openFilters[entry] : QString();
}

QString CStrovanderDoc::GetOpenFilterPattern(int filterIndex) const
{
    const qsizetype entry = 2 * static_cast<qsizetype>(filterIndex) + 1;
    return filterIndex >= 0 && entry < m_openFilters.size() ? m_openFilters[entry] : QString();
}

QString CStrovanderDoc::GetOpenFileDialogFilter() const
{
    QStringList filters;
    for (int n = 0; n < GetOpenFilterCount(); ++n) {
        QString description = GetOpenFilterDescription(n);
        const qsizetype bracket = description.indexOf(u'(');
        if (bracket >= 0)
            description.truncate(bracket);
        // File names on this system keep their case: offer each pattern in both cases.
        QStringList patterns;
        for (const QString& pattern : GetOpenFilterPattern(n).split(u';', Qt::SkipEmptyParts)) {
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()}) {
                if (!patterns.contains(variant))
                    patterns.append(variant);
            }
        }
        filters.append(QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(u' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

void CStrovanderDoc::InitTracks()
{
    std::vector<std::unique_ptr<CTrack>> stored;
    if (m_pSettings && m_pSettings->LoadTracksArray(stored)) {
        m_state.DeleteAllTracks();
        for (auto& track : stored)
            m_state.AppendTrack(std::move(track));
    } else {
        m_state.CreateDefaultTracks();
    }
    m_state.RefreshTrackColors();
}

void CStrovanderDoc::RebuildZoomHistory()
{
    ::RebuildZoomHistory({m_zoomHistory, m_nZoomIndex}, m_state.GetVisibleStart(), m_state.GetVisibleStop(),
                         m_dProjectSize);
}

// ---- sources

CSrc* CStrovanderDoc::FindSource(const QString& path) const
{
    for (const auto& source : m_sources) {
        if (source->IsSameFile(path))
            return source.get();
    }
    return nullptr;
}

bool CStrovanderDoc::FindSourceByPath(const QString& path, CSrc*& source) const
{
    source = FindSource(path);
    return source != nullptr;
}

void CStrovanderDoc::RecountSourceUsage()
{
    // Every Undo and every open counts a hundred thousand clips: the collection's sources go into a
    // flat table of their own, and a clip of a source outside the collection counts for nothing.
    CAddressTable<int> uses;
    uses.Reserve(m_sources.size());
    for (const auto& source : m_sources)
        uses[source.get()] = 0;
    for (const auto& track : m_state.GetTracks()) {
        for (const auto& clip : track->GetClips()) {
            if (int* count = uses.Find(clip->m_pSrc))
                ++*count;
        }
    }
    for (const auto& source : m_sources)
        source->m_nUseCount = *uses.Find(source.get());
}
