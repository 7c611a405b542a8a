#pragma once
// What an open or an Undo replaced and no longer needs: the old project's clips that the new project
// did not take, its sources and its undo history; the tracks an Undo or Redo replaced, with the
// clips that went. They are freed when the event loop next runs, not inside the action, since
// freeing a large project costs more than opening a small one; the user sees the result first.
//
// Owned by the document, on the user-interface thread. Nothing here is read again: the clips only
// know each other (the ones an open took left their partners when they were renewed, and those a
// restore dropped name no partner), and the snapshots keep source addresses without reading them. Whatever is held is freed at once by
// ReleaseNow, when the holder goes, or when there is no application to run the event loop.
#include <QObject>

#include <memory>
#include <vector>

class CFilm;
class CSrc;
class CTrack;
class CUndoRecord;
class CUndoSnapshot;

class CDeferredRelease : public QObject
{
    Q_OBJECT

public:
    explicit CDeferredRelease(QObject* parent = nullptr);
    ~CDeferredRelease() override;
    CDeferredRelease(const CDeferredRelease&) = delete;
    CDeferredRelease& operator=(const CDeferredRelease&) = delete;

    // Each takes what it is given (the vectors are left empty) and schedules the release.
    void Take(std::vector<std::unique_ptr<CFilm>>& clips);
    void Take(std::vector<std::unique_ptr<CTrack>>& tracks);
    void Take(std::vector<std::unique_ptr<CSrc>>& sources);
    void Take(std::vector<std::unique_ptr<CUndoRecord>>& records, std::shared_ptr<const CUndoSnapshot>& base);

    bool IsEmpty() const;
    // Frees everything held, the history first, then the tracks and clips, then the sources they named.
    void ReleaseNow();

private:
    void Schedule();
    template <typename T>
    void Hold(std::vector<std::vector<std::unique_ptr<T>>>& held, std::vector<std::unique_ptr<T>>& items)
    {
        if (items.empty())
            return;
        held.push_back(std::move(items));
        items.clear();
        Schedule();
    }

    std::vector<std::vector<std::unique_ptr<CUndoRecord>>> m_records;
    std::vector<std::shared_ptr<const CUndoSnapshot>> m_bases;
    std::vector<std::vector<std::unique_ptr<CTrack>>> m_tracks;
    std::vector<std::vector<std::unique_ptr<CFilm>>> m_clips;
    std::vector<std::vector<std::unique_ptr<CSrc>>> m_sources;
    bool m_bScheduled = false;
};
