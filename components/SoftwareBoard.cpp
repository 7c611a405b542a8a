/*
 * Implements the software board: each IBoardControl operation hands its argument checks and
 * effect, as a body, to the call log through Call, and the log's answer becomes the operation's
 * result. The creation methods check their arguments, build the object with a shared pointer back
 * to this board and a per-kind numbered name, and keep only a weak reference. As a result, the
 * inspection lists show only objects a caller still holds. The board clock is shared with the time
 * lines: they report entering and leaving play through OnLinePlaying, and Time adds the running
 * stretch to the stored base. The private Token keeps construction inside the class, where Create
 * builds the board with make_shared so that shared_from_this works in the creators.
 */
#include "components/SoftwareBoard.h"

#include "components/SoftwareMovableTitle.h"
#include "components/SoftwareSlideShowTitle.h"
#include "components/SoftwareSuperClip.h"
#include "components/SoftwareTimeLine.h"
#include "components/SteadyBoardClock.h"

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <mutex>

namespace {

constexpr const char* kInterface = "IBoardControl";

// Guards g_mostRecent so that Create and MostRecent can be called from different threads.
std::mutex g_mostRecentMutex;
// Weak, so MostRecent never keeps a released board alive; it answers null once the last owner lets
// go.
std::weak_ptr<CSoftwareBoard> g_mostRecent;

// Records an output pointer in the call log by its address, under the label "out".
BoardPointerArg OutArg(const void* out)
{
    return BoardPointerArg{"out", out};
}

// Refuses NaN and infinities as well as values outside 0 to 1; e.g. 1.0 passes, while 1.0001 and
// NaN fail.
bool IsFraction(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= 1.0;
}

// The buffer must be positive and the prefetch must fit inside it; e.g. 1000/1000 passes, while
// 1000/1001 and 0/0 fail.
bool IsTimeLineBuffer(int bufferBytes, int prefetchBytes)
{
    return bufferBytes > 0 && prefetchBytes >= 0 && prefetchBytes <= bufferBytes;
}

bool IsKnownResource(int resource)
{
    return resource >= 1 && resource <= 4;
}

} // namespace

// The value is trimmed and lowercased, so " NTSC " selects NTSC; an empty value or "pal" returns
// the default-constructed format without a warning.
CSoftwareBoard::VideoFormat CSoftwareBoard::FormatFromEnvironment()
{
    const QByteArray standard = qgetenv("STROVANDER_BOARD_STANDARD").trimmed().toLower();
    if (standard == "ntsc")
        return VideoFormat{720, 480, 29.97};
    if (!standard.isEmpty() && standard != "pal")
        qWarning("STROVANDER_BOARD_STANDARD=%s is neither \"pal\" nor \"ntsc\"; the board answers PAL",
                 standard.constData());
    return VideoFormat{};
}

// A null clock is replaced before construction, so m_clock is never null and Time and
// OnLinePlaying use it without a check.
std::shared_ptr<CSoftwareBoard> CSoftwareBoard::Create(std::shared_ptr<IBoardClock> clock)
{
    if (!clock)
        clock = std::make_shared<CSteadyBoardClock>();
    auto board = std::make_shared<CSoftwareBoard>(Token{}, std::move(clock));
    std::lock_guard lock(g_mostRecentMutex);
    g_mostRecent = board;
    return board;
}

// The lambda captures clock by value, so every board this creator makes shares one clock object. A
// null clock lets Create give each board its own steady clock. Creation always answers S_OK.
CComponentFactory::Creator CSoftwareBoard::Creator(std::shared_ptr<IBoardClock> clock)
{
    return [clock](std::shared_ptr<IComponent>& out) {
        out = Create(clock);
        return S_OK;
    };
}

std::shared_ptr<CSoftwareBoard> CSoftwareBoard::MostRecent()
{
    std::lock_guard lock(g_mostRecentMutex);
    return g_mostRecent.lock();
}

// Only the output mode is stored at start, with both bits set (3); every other property is absent
// from the map and reads 0 through Property.
CSoftwareBoard::CSoftwareBoard(Token, std::shared_ptr<IBoardClock> clock)
    : m_clock(std::move(clock)), m_log(std::make_unique<CBoardCallLog>()), m_format(FormatFromEnvironment())
{
    m_properties[kBoardOutputModeProperty] = kBoardOutputOn | kBoardLoopThrough;
}

CSoftwareBoard::~CSoftwareBoard() = default;

// All board operations pass through here with "Board" as the object name, so board calls and calls
// on the board's objects, which use their own names, are told apart in the log.
template <class Body>
HRESULT CSoftwareBoard::Call(std::string_view operation, std::initializer_list<BoardArg> args, Body&& body)
{
    return m_log->Call("Board", kInterface, operation, args, std::forward<Body>(body));
}

// Each kind has its own counter, starting at 0 and incremented before use, so the first Super Clip
// is "SuperClip1" and the next "SuperClip2". Video and audio time lines are numbered separately.
std::string CSoftwareBoard::NextName(const char* kind)
{
    return kind + std::to_string(++m_counters[kind]);
}

// Locks each weak pointer and keeps only those still held, in creation order; expired entries stay
// in the source vector until Remember purges them.
template <class T>
std::vector<std::shared_ptr<T>> CSoftwareBoard::Alive(const std::vector<std::weak_ptr<T>>& objects)
{
    std::vector<std::shared_ptr<T>> alive;
    for (const auto& weak : objects)
        if (auto object = weak.lock())
            alive.push_back(std::move(object));
    return alive;
}

// The purge runs only when the size is a power of two of at least 64 (64, 128, 256, …), which
// spreads its cost over many insertions. E.g. at 64 entries with 60 expired, 4 remain before the
// new one is pushed.
template <class T>
void CSoftwareBoard::Remember(std::vector<std::weak_ptr<T>>& objects, const std::shared_ptr<T>& object)
{
    // The idle preview makes a Super Clip per frame shown; forget the released ones now and then.
    if (objects.size() >= 64 && (objects.size() & (objects.size() - 1)) == 0)
        std::erase_if(objects, [](const std::weak_ptr<T>& weak) { return weak.expired(); });
    objects.push_back(object);
}

// While any line plays, the time elapsed since the clock started is added to the base. E.g. base
// 10, started at reading 100, now 103.5 gives 13.5. While stopped, the reading stays at the base.
double CSoftwareBoard::Time() const
{
    return m_playingLines > 0 ? m_clockBase + (m_clock->Now() - m_runningSince) : m_clockBase;
}

// Only the 0→1 transition records the start and only the 1→0 transition banks the elapsed time, so
// overlapping lines are not counted twice. A stop with no line playing is ignored, so the count
// never goes negative.
void CSoftwareBoard::OnLinePlaying(bool playing)
{
    if (playing) {
        if (m_playingLines++ == 0)
            m_runningSince = m_clock->Now();
    } else if (m_playingLines > 0) {
        if (--m_playingLines == 0)
            m_clockBase += m_clock->Now() - m_runningSince;
    }
}

int CSoftwareBoard::Property(int property) const
{
    const auto it = m_properties.find(property);
    return it == m_properties.end() ? 0 : it->second;
}

int CSoftwareBoard::ResourceOption(int resource) const
{
    const auto it = m_resourceOptions.find(resource);
    return it == m_resourceOptions.end() ? 0 : it->second;
}

std::vector<std::shared_ptr<CSoftwareTimeLine>> CSoftwareBoard::TimeLines() const
{
    return Alive(m_timeLines);
}

// Filters a fresh copy by kind; the weak list itself holds both kinds together.
std::vector<std::shared_ptr<CSoftwareTimeLine>> CSoftwareBoard::VideoTimeLines() const
{
    auto lines = Alive(m_timeLines);
    std::erase_if(lines, [](const auto& line) { return line->GetKind() != CSoftwareTimeLine::Kind::Video; });
    return lines;
}

std::vector<std::shared_ptr<CSoftwareTimeLine>> CSoftwareBoard::AudioTimeLines() const
{
    auto lines = Alive(m_timeLines);
    std::erase_if(lines, [](const auto& line) { return line->GetKind() != CSoftwareTimeLine::Kind::Audio; });
    return lines;
}

std::vector<std::shared_ptr<CSoftwareSuperClip>> CSoftwareBoard::SuperClips() const
{
    return Alive(m_superClips);
}

std::vector<std::shared_ptr<CSoftwareMovableTitle>> CSoftwareBoard::MovableTitles() const
{
    return Alive(m_movableTitles);
}

std::vector<std::shared_ptr<CSoftwareSlideShowTitle>> CSoftwareBoard::SlideShowTitles() const
{
    return Alive(m_slideShowTitles);
}

// The unit and property checks come before the pointer check, so a bad unit with a null out gives
// E_INVALIDARG. Any non-negative property number is accepted, and unknown ones read 0.
HRESULT CSoftwareBoard::GetProperty(int unit, int property, int* value)
{
    return Call("GetProperty", {unit, property, OutArg(value)}, [&]() -> HRESULT {
        if (unit != 0 || property < 0)
            return E_INVALIDARG;
        if (!value)
            return E_POINTER;
        *value = Property(property);
        return S_OK;
    });
}

// Any non-negative number is stored and overwrites the earlier value, the output mode included.
HRESULT CSoftwareBoard::SetProperty(int unit, int property, int value)
{
    return Call("SetProperty", {unit, property, value}, [&]() -> HRESULT {
        if (unit != 0 || property < 0)
            return E_INVALIDARG;
        m_properties[property] = value;
        return S_OK;
    });
}

// Width and height must be given, while fps is optional and filled only when non-null.
HRESULT CSoftwareBoard::GetVideoFormat(int unit, int* width, int* height, double* fps)
{
    return Call("GetVideoFormat", {unit, OutArg(width), OutArg(height), OutArg(fps)}, [&]() -> HRESULT {
        if (unit != 0)
            return E_INVALIDARG;
        if (!width || !height)
            return E_POINTER;
        *width = m_format.width;
        *height = m_format.height;
        if (fps)
            *fps = m_format.fps;
        return S_OK;
    });
}

// The resource need not be acquired first; a later value replaces an earlier one.
HRESULT CSoftwareBoard::SetResourceOption(int unit, int resource, int value)
{
    return Call("SetResourceOption", {unit, resource, value}, [&]() -> HRESULT {
        if (unit != 0 || !IsKnownResource(resource))
            return E_INVALIDARG;
        m_resourceOptions[resource] = value;
        return S_OK;
    });
}

// Out is cleared before the log runs the body, so a caller sees null on any failure, including one
// the log answers. The mask must be non-zero and use only the video-stream and audio bits.
HRESULT CSoftwareBoard::CreateSuperClip(int streamMask, int options, std::shared_ptr<ISuperClip>* out)
{
    if (out)
        out->reset();
    return Call("CreateSuperClip", {streamMask, options, OutArg(out)}, [&]() -> HRESULT {
        if (streamMask == 0 || (streamMask & ~(kBoardVideoStreams | kBoardAudioStream)) != 0)
            return E_INVALIDARG;
        if (!out)
            return E_POINTER;
        auto clip = std::make_shared<CSoftwareSuperClip>(shared_from_this(), NextName("SuperClip"), streamMask,
                                                         options);
        Remember(m_superClips, clip);
        *out = std::move(clip);
        return S_OK;
    });
}

// Shared by both public creators; the logged operation name follows the kind, so the log still
// shows which one was called.
HRESULT CSoftwareBoard::CreateTimeLine(bool video, int unit, int bufferBytes, int prefetchBytes, int flags,
                                       std::shared_ptr<IPlayTimeLine>* out)
{
    if (out)
        out->reset();
    return Call(video ? "CreateVideoTimeLine" : "CreateAudioTimeLine",
                {unit, bufferBytes, prefetchBytes, flags, OutArg(out)}, [&]() -> HRESULT {
                    if (unit != 0 || !IsTimeLineBuffer(bufferBytes, prefetchBytes))
                        return E_INVALIDARG;
                    if (!out)
                        return E_POINTER;
                    auto line = std::make_shared<CSoftwareTimeLine>(
                        shared_from_this(),
                        video ? CSoftwareTimeLine::Kind::Video : CSoftwareTimeLine::Kind::Audio,
                        NextName(video ? "VideoTimeLine" : "AudioTimeLine"), bufferBytes, prefetchBytes, flags);
                    Remember(m_timeLines, line);
                    *out = std::move(line);
                    return S_OK;
                });
}

HRESULT CSoftwareBoard::CreateVideoTimeLine(int unit, int bufferBytes, int prefetchBytes, int flags,
                                            std::shared_ptr<IPlayTimeLine>* out)
{
    return CreateTimeLine(true, unit, bufferBytes, prefetchBytes, flags, out);
}

// Kept in a set, so acquiring twice has the same effect as once. This call and FinishResourceSetUp
// do not check each other, so set-up can be marked finished without an acquisition.
HRESULT CSoftwareBoard::AcquireResource(int unit, int resource)
{
    return Call("AcquireResource", {unit, resource}, [&]() -> HRESULT {
        if (unit != 0 || !IsKnownResource(resource))
            return E_INVALIDARG;
        m_acquired.insert(resource);
        return S_OK;
    });
}

HRESULT CSoftwareBoard::FinishResourceSetUp(int unit, int resource)
{
    return Call("FinishResourceSetUp", {unit, resource}, [&]() -> HRESULT {
        if (unit != 0 || !IsKnownResource(resource))
            return E_INVALIDARG;
        m_finished.insert(resource);
        return S_OK;
    });
}

HRESULT CSoftwareBoard::CreateAudioTimeLine(int unit, int bufferBytes, int prefetchBytes, int flags,
                                            std::shared_ptr<IPlayTimeLine>* out)
{
    return CreateTimeLine(false, unit, bufferBytes, prefetchBytes, flags, out);
}

HRESULT CSoftwareBoard::GetTime(int unit, double* seconds)
{
    return Call("GetTime", {unit, OutArg(seconds)}, [&]() -> HRESULT {
        if (unit != 0)
            return E_INVALIDARG;
        if (!seconds)
            return E_POINTER;
        *seconds = Time();
        return S_OK;
    });
}

// The speed must be finite and non-negative, and direction and precision must lie in 0 to 3. Left
// and top are not checked, so a region may start at negative coordinates.
HRESULT CSoftwareBoard::CreateMovableTitle(int unit, double pixelsPerSecond, int direction, int left, int top,
                                           int width, int height, int precision, double opacity, double softness,
                                           std::shared_ptr<IMovableTitle>* out)
{
    if (out)
        out->reset();
    return Call("CreateMovableTitle",
                {unit, pixelsPerSecond, direction, left, top, width, height, precision, opacity, softness,
                 OutArg(out)},
                [&]() -> HRESULT {
                    if (unit != 0 || !std::isfinite(pixelsPerSecond) || pixelsPerSecond < 0.0 || direction < 0
                        || direction > 3 || width <= 0 || height <= 0 || precision < 0 || precision > 3
                        || !IsFraction(opacity) || !IsFraction(softness))
                        return E_INVALIDARG;
                    if (!out)
                        return E_POINTER;
                    CSoftwareMovableTitle::Settings settings;
                    settings.pixelsPerSecond = pixelsPerSecond;
                    settings.direction = direction;
                    settings.region = BoardRect{left, top, width, height};
                    settings.precision = precision;
                    settings.opacity = opacity;
                    settings.softness = softness;
                    auto title = std::make_shared<CSoftwareMovableTitle>(shared_from_this(),
                                                                         NextName("MovableTitle"), settings);
                    Remember(m_movableTitles, title);
                    *out = std::move(title);
                    return S_OK;
                });
}

// Same checks as the movable title apart from the speed, direction and precision, which this
// player does not have.
HRESULT CSoftwareBoard::CreateSlideShowTitle(int unit, int left, int top, int width, int height, double opacity,
                                             double softness, std::shared_ptr<ISlideShowTitle>* out)
{
    if (out)
        out->reset();
    return Call("CreateSlideShowTitle", {unit, left, top, width, height, opacity, softness, OutArg(out)},
                [&]() -> HRESULT {
                    if (unit != 0 || width <= 0 || height <= 0 || !IsFraction(opacity) || !IsFraction(softness))
                        return E_INVALIDARG;
                    if (!out)
                        return E_POINTER;
                    CSoftwareSlideShowTitle::Settings settings;
                    settings.region = BoardRect{left, top, width, height};
                    settings.opacity = opacity;
                    settings.softness = softness;
                    auto title = std::make_shared<CSoftwareSlideShowTitle>(shared_from_this(),
                                                                           NextName("SlideShowTitle"), settings);
                    Remember(m_slideShowTitles, title);
                    *out = std::move(title);
                    return S_OK;
                });
}

void RegisterBoardComponents(CComponentFactory& factory)
{
    factory.Register(ClassId::BoardControl, [](std::shared_ptr<IComponent>& out) -> HRESULT {
        // Read at every creation, so that the choice holds for whoever asks next.
        const QByteArray choice = qgetenv("STROVANDER_BOARD").trimmed().toLower();
        if (choice.isEmpty() || choice == "software") {
            std::shared_ptr<CSoftwareBoard> board = CSoftwareBoard::Create();
            // Nothing in the editor reads the record, and keeping it would cost every call of a Play
            // that loads a long programme.
            board->Log().SetRecording(false);
            out = std::move(board);
            return S_OK;
        }
        if (choice != "none")
            qWarning("STROVANDER_BOARD=%s names no board here; running without a board", choice.constData());
        // Reached for "none" and for any unrecognised value; the factory's caller sees the class
        // as unregistered.
        return REGDB_E_CLASSNOTREG;
    });
}
