/*
 * Collects the fragments of one Super Clip for the software board. Each add call passes its
 * operation name and arguments, with the movie shown only as a raw pointer, to the board's call
 * log together with a body, and returns that body's HRESULT. The body checks the input, appends a
 * SuperClipFragment to m_fragments and adds the length to m_length, so Length() stays the sum of
 * accepted fragments. A refused call changes neither. Picture fragments need a video bit in the
 * stream mask, and sound fragments need the audio bit.
 */
#include "components/SoftwareSuperClip.h"

#include "components/SoftwareBoard.h"

#include <cmath>

namespace {

constexpr const char* kInterface = "ISuperClip";

// NaN and both infinities fail isfinite; zero passes, so a fragment of length 0 is accepted and
// adds nothing to the clip's length.
bool IsTime(double seconds)
{
    return std::isfinite(seconds) && seconds >= 0.0;
}

// Only the raw pointer goes into the argument, so it shares no ownership of the movie; a null
// movie gives a null pointer argument.
BoardPointerArg MovieArg(const std::shared_ptr<IQelPlayMovie>& movie)
{
    return BoardPointerArg{"IQelPlayMovie", movie.get()};
}

} // namespace

CSoftwareSuperClip::CSoftwareSuperClip(std::shared_ptr<CSoftwareBoard> board, std::string name, int streamMask,
                                       int options)
    : m_board(std::move(board)), m_name(std::move(name)), m_streamMask(streamMask), m_options(options)
{
}

HRESULT CSoftwareSuperClip::AddFragment(const std::shared_ptr<IQelPlayMovie>& movie, double inPoint, double length)
{
    return m_board->Log().Call(m_name, kInterface, "AddFragment", {MovieArg(movie), inPoint, length},
                               [&]() -> HRESULT {
                                   // The null check comes first, so a null movie with bad times
                                   // still gives E_POINTER, not E_INVALIDARG.
                                   if (!movie)
                                       return E_POINTER;
                                   // Any of the kBoardVideoStreams bits is enough; a clip made
                                   // with only the audio bit refuses every picture fragment.
                                   if ((m_streamMask & kBoardVideoStreams) == 0 || !IsTime(inPoint)
                                       || !IsTime(length))
                                       return E_INVALIDARG;
                                   SuperClipFragment fragment;
                                   fragment.movie = movie;
                                   fragment.inPoint = inPoint;
                                   fragment.length = length;
                                   m_fragments.push_back(std::move(fragment));
                                   // A running sum: fragments of 2.5 s and 4 s make 6.5 s, which a
                                   // time line adds to its own length when it appends the clip.
                                   m_length += length;
                                   return S_OK;
                               });
}

HRESULT CSoftwareSuperClip::AddFragmentWithAudio(const std::shared_ptr<IQelPlayMovie>& movie, double inPoint,
                                                 double length, double level, double fadeIn, double fadeOut,
                                                 int mixMode)
{
    return m_board->Log().Call(
        m_name, kInterface, "AddFragmentWithAudio",
        {MovieArg(movie), inPoint, length, level, fadeIn, fadeOut, mixMode}, [&]() -> HRESULT {
            // The order matches AddFragment: the pointer first, then the stream mask and the
            // values.
            if (!movie)
                return E_POINTER;
            // A level of 0 is refused: silence is a level just above it.
            if ((m_streamMask & kBoardAudioStream) == 0 || !IsTime(inPoint) || !IsTime(length)
                || !std::isfinite(level) || level <= 0.0 || !IsTime(fadeIn) || !IsTime(fadeOut))
                return E_INVALIDARG;
            SuperClipFragment fragment;
            fragment.movie = movie;
            fragment.inPoint = inPoint;
            fragment.length = length;
            // mixMode is not checked; it is stored as given.
            fragment.withAudio = true;
            fragment.level = level;
            fragment.fadeIn = fadeIn;
            fragment.fadeOut = fadeOut;
            fragment.mixMode = mixMode;
            m_fragments.push_back(std::move(fragment));
            m_length += length;
            return S_OK;
        });
}
