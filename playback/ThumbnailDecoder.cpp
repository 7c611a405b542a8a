/*
 * Keeps movie players open between requests in a list ordered by most recent request, each tagged
 * with its source id, path and stat identity. Decode sends still pictures, movies without video,
 * and every request when no open-file set was made, straight to CFrameDecoder. Otherwise it reuses
 * the source's player or opens a new one at the front. Drop closes a player's idle file before
 * erasing it, and Forget, ForgetAll and the destructor all go through it.
 */
#include "playback/ThumbnailDecoder.h"

#include "components/DescriptorBudget.h"
#include "components/OpenFileSetMember.h"
#include "components/QelPlayMovie.h"
#include "components/QelPlayYCrCbImage.h"
#include "model/project/Src.h"
#include "playback/FrameDecoder.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

CThumbnailDecoder::CThumbnailDecoder(CDescriptorBudget* budget, int keptMovies)
{
    // Only what the budget still has (perhaps nothing): the play map's share is never overdrawn.
    auto openFiles =
        std::make_unique<COpenFileSet>(budget ? *budget : CDescriptorBudget::Shared(), std::max(keptMovies, 0), 0);
    // A set with no capacity is not kept, so m_openFiles stays null and Decode opens each movie
    // afresh.
    if (openFiles->Capacity() > 0)
        m_openFiles = std::move(openFiles);
}

CThumbnailDecoder::~CThumbnailDecoder()
{
    ForgetAll();
}

int CThumbnailDecoder::Capacity() const
{
    return m_openFiles ? m_openFiles->Capacity() : 0;
}

bool CThumbnailDecoder::IsKept(quint64 sourceId) const
{
    return std::any_of(m_movies.begin(), m_movies.end(),
                       [&](const KeptMovie& kept) { return kept.sourceId == sourceId; });
}

CThumbnailDecoder::FileIdentity CThumbnailDecoder::IdentityOf(const QString& path)
{
    FileIdentity identity;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return identity;
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count: 2 s and 500 ns give 2000000500.
    identity.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return identity;
}

CThumbnailDecoder::Movies::iterator CThumbnailDecoder::Find(quint64 sourceId)
{
    return std::find_if(m_movies.begin(), m_movies.end(),
                        [&](const KeptMovie& kept) { return kept.sourceId == sourceId; });
}

void CThumbnailDecoder::Drop(Movies::iterator it)
{
    // The player may live on in no one else, but its file is closed now, not whenever it goes.
    if (auto* member = dynamic_cast<IOpenFileSetMember*>(it->movie.get()))
        member->CloseIdleFile();
    m_movies.erase(it);
}

void CThumbnailDecoder::Forget(quint64 sourceId)
{
    const auto it = Find(sourceId);
    if (it != m_movies.end())
        Drop(it);
}

void CThumbnailDecoder::ForgetAll()
{
    while (!m_movies.empty())
        Drop(m_movies.begin());
}

FrameResult CThumbnailDecoder::Decode(const FrameRequest& request)
{
    const bool movieWithVideo = (request.kind & CSrc::kMovie) && (request.kind & (CSrc::kAlphaVideo | CSrc::kVideo));
    if (!movieWithVideo || !m_openFiles)
        return CFrameDecoder::DecodeFrame(request);

    FrameResult failure;
    const std::shared_ptr<IQelPlayYCrCbImage> image = CFrameDecoder::MakeFrameImage(request, failure);
    if (!image)
        return failure;
    const FileIdentity identity = IdentityOf(request.path);
    auto it = Find(request.sourceId);
    // A kept player serves only the same path and an existing, unchanged file; otherwise it is
    // closed here and the path is opened afresh below.
    if (it != m_movies.end() && (it->path != request.path || !(it->identity == identity) || !identity.exists)) {
        Drop(it);
        it = m_movies.end();
    }
    if (it == m_movies.end()) {
        // Room first: the least recently asked goes, so the set never has to close a file itself.
        while (!m_movies.empty() && static_cast<int>(m_movies.size()) >= Capacity())
            Drop(std::prev(m_movies.end()));
        std::shared_ptr<IQelPlayMovie> movie = CFrameDecoder::OpenMovie(request, failure, m_openFiles.get());
        if (!movie)
            return failure;
        // Kept only when the file opened is still the one looked at before (not replaced meanwhile).
        KeptMovie kept{request.sourceId, request.path, identity, std::move(movie)};
        // A second stat after the open catches a file changed in between: the frame is then
        // decoded once from this player, its file closed, and nothing kept.
        if (!(IdentityOf(request.path) == identity) || !identity.exists) {
            FrameResult result = CFrameDecoder::DecodeMovieFrame(request, *kept.movie, *image);
            if (auto* member = dynamic_cast<IOpenFileSetMember*>(kept.movie.get()))
                member->CloseIdleFile();
            return result;
        }
        m_movies.push_front(std::move(kept));
        it = m_movies.begin();
    } else if (it != m_movies.begin()) {
        // splice moves the node to the front without copying the player, marking it the most
        // recently asked.
        m_movies.splice(m_movies.begin(), m_movies, it);
        it = m_movies.begin();
    }

    FrameResult result = CFrameDecoder::DecodeMovieFrame(request, *it->movie, *image);
    // A result marking the source unusable drops the player, so the next request for it reopens
    // the file.
    if (result.sourceUnusable)
        Drop(it);
    return result;
}
