#pragma once
// The thumbnail worker's decoder: keeps the movie of each recently asked source open between
// requests, so that the next frame of that source costs a seek and a decode, not an open.
//
// Made, used and destroyed on the worker thread only. Its movies form an open-file set of their
// own, with their share of the descriptor budget (the play map's players form another, on the
// user-interface thread); no player is shared with anyone. At most Capacity() movies stay open;
// the one asked least recently closes first. When the budget has no room left, nothing stays open
// and every request opens its file for the moment of its decode.
//
// A kept movie is dropped when its source goes (Forget), when its file is no longer the one that
// was opened (replaced, changed or gone: the request then opens the path afresh, or fails as a
// fresh open would), and when it fails as a whole. Still pictures are decoded as before, each
// request on its own.
#include "components/OpenFileSet.h"
#include "playback/FrameRequest.h"
#include "playback/FrameResult.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <list>
#include <memory>

class CDescriptorBudget;
class IQelPlayMovie;

class CThumbnailDecoder
{
public:
    // Movies kept open at most (fewer when the budget has less room).
    static constexpr int kKeptMovies = 4;

    // The movies' open files take their share of budget (the process's when none is given).
    explicit CThumbnailDecoder(CDescriptorBudget* budget = nullptr, int keptMovies = kKeptMovies);
    // Closes every movie it holds.
    ~CThumbnailDecoder();
    CThumbnailDecoder(const CThumbnailDecoder&) = delete;
    CThumbnailDecoder& operator=(const CThumbnailDecoder&) = delete;

    // As CFrameDecoder::DecodeFrame, with the source's movie kept open for the next request.
    FrameResult Decode(const FrameRequest& request);

    // The source has gone: its movie, if kept, is closed.
    void Forget(quint64 sourceId);
    // Every movie is closed.
    void ForgetAll();

    int Capacity() const;
    int KeptCount() const { return static_cast<int>(m_movies.size()); }
    bool IsKept(quint64 sourceId) const;

private:
    // What tells one file from another at the same path.
    struct FileIdentity
    {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    struct KeptMovie
    {
        quint64 sourceId = 0;
        QString path;
        FileIdentity identity;
        std::shared_ptr<IQelPlayMovie> movie;
    };
    using Movies = std::list<KeptMovie>; // the most recently asked first

    static FileIdentity IdentityOf(const QString& path);
    Movies::iterator Find(quint64 sourceId);
    void Drop(Movies::iterator it);

    // Declared before the movies: the players leave it as they go.
    std::unique_ptr<COpenFileSet> m_openFiles; // null when the budget had no room
    Movies m_movies;
};
