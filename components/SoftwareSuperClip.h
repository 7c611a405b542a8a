#pragma once
// The software board's Super Clip: the fragments it was given, in order, one after the other.
#include "components/SuperClip.h"

#include <memory>
#include <string>
#include <vector>

class CSoftwareBoard;

struct SuperClipFragment
{
    std::shared_ptr<IQelPlayMovie> movie;
    double inPoint = 0.0; // s
    double length = 0.0;  // s
    bool withAudio = false;
    // Only for fragments with audio.
    double level = 1.0;
    double fadeIn = 0.0;  // s
    double fadeOut = 0.0; // s
    int mixMode = 0;
};

class CSoftwareSuperClip : public ISuperClip
{
public:
    CSoftwareSuperClip(std::shared_ptr<CSoftwareBoard> board, std::string name, int streamMask, int options);

    // Refused (E_INVALIDARG) when the clip was not made for pictures, the times are negative or not
    // finite; a null movie is E_POINTER.
    HRESULT AddFragment(const std::shared_ptr<IQelPlayMovie>& movie, double inPoint, double length) override;
    // Refused when the clip was not made for sound, or the level is not above 0, or a fade is negative.
    HRESULT AddFragmentWithAudio(const std::shared_ptr<IQelPlayMovie>& movie, double inPoint, double length,
                                 double level, double fadeIn, double fadeOut, int mixMode) override;

    const std::string& Name() const { return m_name; }
    const CSoftwareBoard* Board() const { return m_board.get(); }
    int StreamMask() const { return m_streamMask; }
    int Options() const { return m_options; }
    const std::vector<SuperClipFragment>& Fragments() const { return m_fragments; }
    // Sum of the fragments' lengths, s.
    double Length() const { return m_length; }

private:
    std::shared_ptr<CSoftwareBoard> m_board;
    std::string m_name;
    int m_streamMask;
    int m_options;
    std::vector<SuperClipFragment> m_fragments;
    double m_length = 0.0;
};
