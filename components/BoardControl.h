#pragma once
// The board object: properties, video format, resources, the clock, and the factory of time lines,
// Super Clips and title players.
//
// Every operation answers 0 on success; callers treat every other value, positive ones included, as
// a failure. The leading "unit" argument names the board's one output and is always 0. Times are
// seconds; sizes and positions are output pixels.
#include "components/Component.h"

#include <memory>

class IPlayTimeLine;
class ISuperClip;
class IMovableTitle;
class ISlideShowTitle;

// A rectangle in output pixels.
struct BoardRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const BoardRect&) const = default;
};

// Stream masks for CreateSuperClip.
inline constexpr int kBoardVideoStreams = 0x7;
inline constexpr int kBoardAudioStream = 0x1000;

class IBoardControl : public IComponent
{
public:
    // An unset property reads as 0.
    virtual HRESULT GetProperty(int unit, int property, int* value) = 0;
    virtual HRESULT SetProperty(int unit, int property, int value) = 0;
    // fps may be null and is then not written.
    virtual HRESULT GetVideoFormat(int unit, int* width, int* height, double* fps) = 0;
    virtual HRESULT SetResourceOption(int unit, int resource, int value) = 0;
    // streamMask: kBoardVideoStreams for pictures, kBoardAudioStream for sound.
    virtual HRESULT CreateSuperClip(int streamMask, int options, std::shared_ptr<ISuperClip>* out) = 0;
    virtual HRESULT CreateVideoTimeLine(int unit, int bufferBytes, int prefetchBytes, int flags,
                                        std::shared_ptr<IPlayTimeLine>* out) = 0;
    // 0 when the resource is available.
    virtual HRESULT AcquireResource(int unit, int resource) = 0;
    virtual HRESULT FinishResourceSetUp(int unit, int resource) = 0;
    virtual HRESULT CreateAudioTimeLine(int unit, int bufferBytes, int prefetchBytes, int flags,
                                        std::shared_ptr<IPlayTimeLine>* out) = 0;
    // The board clock in seconds; it advances in real time while any time line plays.
    virtual HRESULT GetTime(int unit, double* seconds) = 0;
    // direction: 0 to the left, 1 to the right, 2 up, 3 down; precision 0 to 3; opacity and
    // softness 0.0 to 1.0 (the editor passes 1.0 and 0.5).
    virtual HRESULT CreateMovableTitle(int unit, double pixelsPerSecond, int direction, int left, int top,
                                       int width, int height, int precision, double opacity, double softness,
                                       std::shared_ptr<IMovableTitle>* out) = 0;
    virtual HRESULT CreateSlideShowTitle(int unit, int left, int top, int width, int height, double opacity,
                                         double softness, std::shared_ptr<ISlideShowTitle>* out) = 0;
};
