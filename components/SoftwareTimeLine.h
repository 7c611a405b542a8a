#pragma once
// The software board's time line: gaps and Super Clips in order, and a play position that runs in
// real time while the line plays.
//
// The play position runs from 0 while the line is playing, holds while it is paused, and goes back to
// 0 when the line is stopped, prepared or reset. It is not held at the end of what the line holds:
// a playing line that has run out goes on, so that its rest time (length minus play position) turns
// negative, and a caller that wants a new picture to show at once first appends a gap of that much.
//
// The line always keeps its length. The stretches themselves (Items) are a record for tests, kept
// only while the board records its calls: the running editor's board, whose record nobody reads,
// would otherwise hold one item and one fragment list a clip for every Play of a long programme.
#include "components/BoardCallLog.h"
#include "components/BoardControl.h"
#include "components/PlayTimeLine.h"
#include "components/SoftwareSuperClip.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSoftwareBoard;

class CSoftwareTimeLine : public IPlayTimeLine
{
public:
    enum class Kind
    {
        Video,
        Audio
    };

    // One appended stretch: a gap (no clip name, no fragments) or a Super Clip's content as it was
    // when it was appended; none are kept while the board does not record.
    struct Item
    {
        double length = 0.0; // s
        std::string clipName;
        std::vector<SuperClipFragment> fragments;
        bool IsGap() const { return clipName.empty(); }
    };

    CSoftwareTimeLine(std::shared_ptr<CSoftwareBoard> board, Kind kind, std::string name, int bufferBytes,
                      int prefetchBytes, int flags);
    ~CSoftwareTimeLine() override;
    CSoftwareTimeLine(const CSoftwareTimeLine&) = delete;
    CSoftwareTimeLine& operator=(const CSoftwareTimeLine&) = delete;

    HRESULT SetState(int state) override;
    HRESULT GetLength(double* seconds) override;
    HRESULT GetRestTime(double* seconds) override;
    // Refused (E_INVALIDARG) when negative or not finite.
    HRESULT AddGap(double seconds) override;
    // E_POINTER for null; E_INVALIDARG for a clip of another board or one without the streams this
    // line plays (pictures on a video line, sound on an audio line).
    HRESULT AddSuperClip(const std::shared_ptr<ISuperClip>& clip) override;
    HRESULT Reset(int flags) override;
    // Refused unless left and top are not negative and width and height are above 0.
    HRESULT SetFrameRect(int left, int top, int width, int height) override;

    const std::string& Name() const { return m_name; }
    Kind GetKind() const { return m_kind; }
    int State() const { return m_state; }
    const std::vector<Item>& Items() const { return m_items; }
    double Length() const { return m_length; }
    // Seconds played since the line was last stopped, prepared or reset.
    double PlayPosition() const;
    double RestTime() const { return m_length - PlayPosition(); }
    // (0, 0, 0, 0) until SetFrameRect.
    BoardRect FrameRect() const { return m_frameRect; }
    int BufferBytes() const { return m_bufferBytes; }
    int PrefetchBytes() const { return m_prefetchBytes; }
    int Flags() const { return m_flags; }

private:
    template <class Body>
    HRESULT Call(const char* operation, std::initializer_list<BoardArg> args, Body&& body);
    void Rewind();

    std::shared_ptr<CSoftwareBoard> m_board;
    Kind m_kind;
    std::string m_name;
    int m_bufferBytes;
    int m_prefetchBytes;
    int m_flags;
    int m_state = kTimeLineStopped;
    std::vector<Item> m_items;
    double m_length = 0.0;
    // Play position when it last stopped running, and the clock reading when it last started.
    double m_playedBase = 0.0;
    double m_playingSince = 0.0;
    BoardRect m_frameRect;
};
