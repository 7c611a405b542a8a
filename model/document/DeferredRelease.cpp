/*
 * Keeps owned objects alive until the event loop next runs. Each Take moves a batch into one of
 * five lists and calls Schedule. Schedule posts at most one zero-delay single shot for all batches
 * pending at that time. ReleaseNow empties every list, in a fixed order, and clears the pending
 * flag.
 */
#include "model/document/DeferredRelease.h"

#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/Track.h"
#include "model/project/UndoRecord.h"

#include <QCoreApplication>
#include <QTimer>

CDeferredRelease::CDeferredRelease(QObject* parent) : QObject(parent) {}

// Anything still held goes with the holder, whether or not a shot is pending.
CDeferredRelease::~CDeferredRelease() { ReleaseNow(); }

void CDeferredRelease::Take(std::vector<std::unique_ptr<CFilm>>& clips) { Hold(m_clips, clips); }

void CDeferredRelease::Take(std::vector<std::unique_ptr<CTrack>>& tracks) { Hold(m_tracks, tracks); }

void CDeferredRelease::Take(std::vector<std::unique_ptr<CSrc>>& sources) { Hold(m_sources, sources); }

void CDeferredRelease::Take(std::vector<std::unique_ptr<CUndoRecord>>& records,
                            std::shared_ptr<const CUndoSnapshot>& base)
{
    // An empty batch is not stored, but the base snapshot is kept on its own. The caller's vector
    // and pointer are cleared either way.
    if (!records.empty())
        m_records.push_back(std::move(records));
    records.clear();
    if (base)
        m_bases.push_back(std::move(base));
    base.reset();
    // Returns at once when nothing was actually held.
    Schedule();
}

bool CDeferredRelease::IsEmpty() const
{
    return m_records.empty() && m_bases.empty() && m_tracks.empty() && m_clips.empty() && m_sources.empty();
}

void CDeferredRelease::ReleaseNow()
{
    // Cleared first, so a shot still pending finds the flag down and does nothing.
    m_bScheduled = false;
    // Moved out first, so that a release that schedules another (none does today) finds a clean slate.
    auto records = std::move(m_records);
    auto bases = std::move(m_bases);
    auto tracks = std::move(m_tracks);
    auto clips = std::move(m_clips);
    auto sources = std::move(m_sources);
    // A moved-from vector is valid but unspecified, so the clears guarantee the members end up
    // empty.
    m_records.clear();
    m_bases.clear();
    m_tracks.clear();
    m_clips.clear();
    m_sources.clear();
    // The explicit clears set the order in which things are destroyed: records, bases, tracks,
    // clips, sources. Locals would otherwise be destroyed in reverse declaration order, sources
    // first.
    records.clear();
    bases.clear();
    tracks.clear();
    clips.clear();
    sources.clear();
}

void CDeferredRelease::Schedule()
{
    // Later Takes join the shot already pending.
    if (m_bScheduled || IsEmpty())
        return;
    // Without an application there is no event loop to run the shot, so everything is freed now.
    if (!QCoreApplication::instance()) {
        ReleaseNow();
        return;
    }
    m_bScheduled = true;
    // With this as the context object, Qt drops the shot if the holder is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_bScheduled)
            ReleaseNow();
    });
}
