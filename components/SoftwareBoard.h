#pragma once
// The board of a machine without the hardware: it answers every operation, keeps a clock that runs
// in real time while any of its time lines plays, and tracks what its time lines, Super Clips and
// title players hold. It records the latest calls it and its objects receive and can be told to fail
// a chosen call (see CBoardCallLog), so that tests drive the editor's board code through it.
//
// Values the board chooses:
// - Output format 720 by 576 at 25.0 frames/s; with STROVANDER_BOARD_STANDARD=ntsc (any case)
//   720 by 480 at 29.97 frames/s. "pal" or unset is the default; any other value warns and gives PAL.
// - Property 14 is the output mode: bit 1 the output is on, bit 2 the output loops the board's input
//   through instead of showing the time lines. It starts at 3; the editor clears bit 2 at set-up.
//   Every other property reads 0 until set.
// - Resources 1 (video output), 2 (input), 3 (audio output) and 4 (title overlay) are always
//   available; other numbers are refused.
// - The leading unit argument must be 0 (the board's one output); anything else is E_INVALIDARG.
//
// The class is created through the component factory (ClassId::BoardControl). STROVANDER_BOARD selects
// the board: unset or "software" this one, "none" no board (creation gives REGDB_E_CLASSNOTREG, as on a
// machine without one); any other value warns and gives no board. The board the factory makes (the
// running editor's) keeps no record of its calls until Log().SetRecording(true); boards made through
// Create or Creator (tests) record from the start. Failure rules hold either way.
#include "components/BoardCallLog.h"
#include "components/BoardClock.h"
#include "components/BoardControl.h"
#include "components/ComponentFactory.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CSoftwareTimeLine;
class CSoftwareSuperClip;
class CSoftwareMovableTitle;
class CSoftwareSlideShowTitle;

inline constexpr int kBoardOutputModeProperty = 14;
inline constexpr int kBoardOutputOn = 0x1;
inline constexpr int kBoardLoopThrough = 0x2;

class CSoftwareBoard : public IBoardControl, public std::enable_shared_from_this<CSoftwareBoard>
{
    struct Token
    {
    };

public:
    struct VideoFormat
    {
        int width = 720;
        int height = 576;
        double fps = 25.0;
        bool operator==(const VideoFormat&) const = default;
    };

    // The format STROVANDER_BOARD_STANDARD asks for.
    static VideoFormat FormatFromEnvironment();

    // A new board on clock (a steady real-time clock when none is given); it becomes MostRecent().
    static std::shared_ptr<CSoftwareBoard> Create(std::shared_ptr<IBoardClock> clock = nullptr);
    // A factory creator that makes a new software board on clock for every creation, whatever
    // STROVANDER_BOARD says (tests install it with CScopedComponentOverride).
    static CComponentFactory::Creator Creator(std::shared_ptr<IBoardClock> clock);
    // The software board created last that still exists, else null.
    static std::shared_ptr<CSoftwareBoard> MostRecent();

    CSoftwareBoard(Token, std::shared_ptr<IBoardClock> clock);
    ~CSoftwareBoard() override;
    CSoftwareBoard(const CSoftwareBoard&) = delete;
    CSoftwareBoard& operator=(const CSoftwareBoard&) = delete;

    HRESULT GetProperty(int unit, int property, int* value) override;
    HRESULT SetProperty(int unit, int property, int value) override;
    HRESULT GetVideoFormat(int unit, int* width, int* height, double* fps) override;
    HRESULT SetResourceOption(int unit, int resource, int value) override;
    HRESULT CreateSuperClip(int streamMask, int options, std::shared_ptr<ISuperClip>* out) override;
    HRESULT CreateVideoTimeLine(int unit, int bufferBytes, int prefetchBytes, int flags,
                                std::shared_ptr<IPlayTimeLine>* out) override;
    HRESULT AcquireResource(int unit, int resource) override;
    HRESULT FinishResourceSetUp(int unit, int resource) override;
    HRESULT CreateAudioTimeLine(int unit, int bufferBytes, int prefetchBytes, int flags,
                                std::shared_ptr<IPlayTimeLine>* out) override;
    HRESULT GetTime(int unit, double* seconds) override;
    HRESULT CreateMovableTitle(int unit, double pixelsPerSecond, int direction, int left, int top, int width,
                               int height, int precision, double opacity, double softness,
                               std::shared_ptr<IMovableTitle>* out) override;
    HRESULT CreateSlideShowTitle(int unit, int left, int top, int width, int height, double opacity,
                                 double softness, std::shared_ptr<ISlideShowTitle>* out) override;

    // Inspection and set-up for tests; none of it is recorded.
    CBoardCallLog& Log() { return *m_log; }
    IBoardClock& Clock() { return *m_clock; }
    // The board clock as GetTime answers it.
    double Time() const;
    bool IsClockRunning() const { return m_playingLines > 0; }
    int Property(int property) const;
    VideoFormat Format() const { return m_format; }
    void SetFormat(const VideoFormat& format) { m_format = format; }
    bool IsResourceAcquired(int resource) const { return m_acquired.count(resource) > 0; }
    bool IsResourceSetUpFinished(int resource) const { return m_finished.count(resource) > 0; }
    // The value SetResourceOption gave the resource; 0 when none.
    int ResourceOption(int resource) const;
    // The objects this board made that still exist, in the order they were made.
    std::vector<std::shared_ptr<CSoftwareTimeLine>> TimeLines() const;
    std::vector<std::shared_ptr<CSoftwareTimeLine>> VideoTimeLines() const;
    std::vector<std::shared_ptr<CSoftwareTimeLine>> AudioTimeLines() const;
    std::vector<std::shared_ptr<CSoftwareSuperClip>> SuperClips() const;
    std::vector<std::shared_ptr<CSoftwareMovableTitle>> MovableTitles() const;
    std::vector<std::shared_ptr<CSoftwareSlideShowTitle>> SlideShowTitles() const;

    // For the board's own objects: a time line entered (true) or left (false) the playing state.
    void OnLinePlaying(bool playing);

private:
    template <class T>
    static std::vector<std::shared_ptr<T>> Alive(const std::vector<std::weak_ptr<T>>& objects);
    template <class T>
    static void Remember(std::vector<std::weak_ptr<T>>& objects, const std::shared_ptr<T>& object);
    std::string NextName(const char* kind);
    HRESULT CreateTimeLine(bool video, int unit, int bufferBytes, int prefetchBytes, int flags,
                           std::shared_ptr<IPlayTimeLine>* out);
    template <class Body>
    HRESULT Call(std::string_view operation, std::initializer_list<BoardArg> args, Body&& body);

    std::shared_ptr<IBoardClock> m_clock;
    std::unique_ptr<CBoardCallLog> m_log;
    VideoFormat m_format;
    std::map<int, int> m_properties;
    std::set<int> m_acquired;
    std::set<int> m_finished;
    std::map<int, int> m_resourceOptions;
    std::map<std::string, int, std::less<>> m_counters;

    // The board clock: what it showed when it last stopped, and the clock reading when it last started.
    int m_playingLines = 0;
    double m_clockBase = 0.0;
    double m_runningSince = 0.0;

    std::vector<std::weak_ptr<CSoftwareTimeLine>> m_timeLines;
    std::vector<std::weak_ptr<CSoftwareSuperClip>> m_superClips;
    std::vector<std::weak_ptr<CSoftwareMovableTitle>> m_movableTitles;
    std::vector<std::weak_ptr<CSoftwareSlideShowTitle>> m_slideShowTitles;
};
