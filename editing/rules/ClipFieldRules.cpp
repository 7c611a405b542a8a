/*
 * Keeps a clip dialog's time texts consistent as one field changes. Each rule reads the texts,
 * holds the changed field within bounds, and rewrites the fields that depend on it: Size, Stop,
 * Start and the fades. ForLinkState narrows the bounds to the link state, and while the position
 * is fixed every position rule restores the opened values instead. Fades are kept at least three
 * pixels of the tracks view apart, so their limits depend on the view's zoom. Title rules hold
 * Start between lowestStart and endLimit.
 */
#include "editing/rules/ClipFieldRules.h"

#include <algorithm>
#include <cmath>

ClipFieldBounds ClipFieldBounds::ForLinkState(bool linked) const
{
    ClipFieldBounds b = *this;
    // When linked, the narrower of the clip's own room and its partners' room applies. For
    // example, minStart 1000 and linkedMinStart 1500 give 1500.
    if (linked) {
        b.minStart = std::max(minStart, linkedMinStart);
        b.maxStop = std::min(maxStop, linkedMaxStop);
    } else {
        // When unlinked, the position can be edited even if it was fixed while linked.
        b.positionFixed = false;
    }
    return b;
}

namespace ClipFieldRules {

namespace {

double Value(const QString& text) { return ParseTimeText(text); }
QString Text(double ms) { return FormatTimeText(ms); }

// As ClampTimeText, with an empty range held at its lower end; the text stays as typed when it is
// inside. Returns the value the text holds afterwards.
double Hold(QString& text, double lower, double upper)
{
    // An inverted range collapses to its lower end. With lower 500 and upper 300, every text is
    // held at 500.
    upper = std::max(lower, upper);
    const double value = Value(text);
    // The <= comparison also rewrites a text equal to lower, putting it in the formatted form.
    if (value <= lower) {
        text = Text(lower);
        return lower;
    }
    if (value > upper) {
        text = Text(upper);
        return upper;
    }
    return value;
}

// The same for a value worked out rather than typed.
double HoldValue(double value, double lower, double upper)
{
    upper = std::max(lower, upper);
    // Written as !(value > lower) so that a NaN value also lands on lower.
    if (!(value > lower))
        return lower;
    return std::min(value, upper);
}

// The time three pixels of the tracks view after (or before) a time.
double ThreePixelsAfter(double ms, const TimeLineWindow& window)
{
    // The result depends on zoom: the same three pixels span more milliseconds when zoomed out.
    return PixelToTime(TimeToPixel(ms, window) + 3, window);
}
double ThreePixelsBefore(double ms, const TimeLineWindow& window)
{
    return PixelToTime(TimeToPixel(ms, window) - 3, window);
}

// After Out changed: the fade-in gives way first.
void RefitFadesFadeInFirst(ClipTimeTexts& t, const ClipFieldBounds& b)
{
    const double start = Value(t.start);
    const double size = Value(t.size);
    double fadeIn = Value(t.fadeIn);
    double fadeOut = Value(t.fadeOut);
    if (!(fadeIn > size - fadeOut))
        return;
    // For example, size 1000 and fadeOut 400 turn a fadeIn of 700 into 600.
    fadeIn = size - fadeOut;
    if (fadeIn < 0.0) {
        fadeIn = 0.0;
        // If fadeOut alone exceeds size, fade-in drops to 0 and fade-out takes the size less three
        // pixels measured from Start.
        fadeOut = std::max(0.0, start + size - ThreePixelsAfter(start, b.window));
    }
    t.fadeIn = Text(fadeIn);
    t.fadeOut = Text(fadeOut);
}

// After In changed: the fade-out gives way first.
void RefitFadesFadeOutFirst(ClipTimeTexts& t, const ClipFieldBounds& b)
{
    const double size = Value(t.size);
    double fadeIn = Value(t.fadeIn);
    double fadeOut = Value(t.fadeOut);
    if (!(fadeOut > size - fadeIn))
        return;
    fadeOut = size - fadeIn;
    if (fadeOut < 0.0) {
        fadeOut = 0.0;
        fadeIn = std::max(0.0, ThreePixelsBefore(size, b.window));
    }
    t.fadeIn = Text(fadeIn);
    t.fadeOut = Text(fadeOut);
}

// A position that may not change: every position field back to where the dialog opened it.
bool HoldFixedPosition(ClipTimeTexts& t, const ClipFieldBounds& b)
{
    if (!b.positionFixed)
        return false;
    t.in = Text(b.fixedIn);
    t.out = Text(b.fixedIn + b.fixedSize);
    t.start = Text(b.fixedStart);
    t.stop = Text(b.fixedStart + b.fixedSize);
    t.size = Text(b.fixedSize);
    return true;
}

} // namespace

void OutPointChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool withFades)
{
    if (HoldFixedPosition(t, b))
        return;
    const double in = Value(t.in);
    // Out stays at least one frame after In and no later than the source length. For example, in
    // 2000 with frame 40 holds Out at 2040 or more.
    double out = Hold(t.out, in + b.frame, Value(t.source));
    double size = out - in;
    const double start = Value(t.start);
    double stop = start + size;
    // Any overflow past maxStop is cut from both Out and Size, so Stop lands exactly on maxStop.
    // For example, start 5000, size 3000 and maxStop 7000 cut 1000.
    if (stop > b.maxStop) {
        const double excess = stop - b.maxStop;
        size -= excess;
        out -= excess;
        stop = b.maxStop;
        t.out = Text(out);
    }
    t.size = Text(size);
    t.stop = Text(stop);
    if (withFades)
        RefitFadesFadeInFirst(t, b);
}

void InPointChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool withFades)
{
    if (HoldFixedPosition(t, b))
        return;
    const double out = Value(t.out);
    // In stays between 0 and one frame before Out.
    double in = Hold(t.in, 0.0, out - b.frame);
    double size = out - in;
    // Stop stays put, and a changed In moves Start, which is derived back from Stop.
    double start = Value(t.stop) - size;
    // If Start would fall before minStart, In moves later by the shortfall so that Start sits on
    // minStart.
    if (start < b.minStart) {
        const double shortfall = b.minStart - start;
        start = b.minStart;
        size -= shortfall;
        in += shortfall;
        t.in = Text(in);
    }
    t.size = Text(size);
    t.start = Text(start);
    if (withFades)
        RefitFadesFadeOutFirst(t, b);
}

void StartChanged(ClipTimeTexts& t, const ClipFieldBounds& b)
{
    if (HoldFixedPosition(t, b))
        return;
    const double size = Value(t.size);
    // The upper bound maxStop - size keeps Stop inside the room. If size is larger than the room,
    // Hold puts Start at minStart.
    const double start = Hold(t.start, b.minStart, b.maxStop - size);
    t.stop = Text(start + size);
}

void LinkStateChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool withFades)
{
    if (HoldFixedPosition(t, b)) {
        // The Size shown while unlinked may have been longer; the fades fit the one restored.
        if (withFades)
            RefitFadesFadeInFirst(t, b);
        return;
    }
    // Start is held first, and then Out trims Size if Stop still lies past maxStop.
    StartChanged(t, b);
    OutPointChanged(t, b, withFades);
}

void FadeInChanged(ClipTimeTexts& t, const ClipFieldBounds& b)
{
    const double size = Value(t.size);
    const double stop = Value(t.stop);
    // Fade-in may reach only to three pixels before the fade-out begins. Its limit is Size minus
    // the span from that point to Stop.
    const double fadeOutBegins = ThreePixelsBefore(stop - Value(t.fadeOut), b.window);
    Hold(t.fadeIn, 0.0, size - (stop - fadeOutBegins));
}

void FadeOutChanged(ClipTimeTexts& t, const ClipFieldBounds& b)
{
    const double size = Value(t.size);
    const double start = Value(t.start);
    const double fadeInEnds = ThreePixelsAfter(start + Value(t.fadeIn), b.window);
    Hold(t.fadeOut, 0.0, size - (fadeInEnds - start));
}

void TitleStartChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool changeDuration)
{
    // Changing the duration keeps Stop and moves Start to at least a frame before it. Otherwise
    // the whole title shifts and keeps its duration.
    if (changeDuration) {
        const double stop = Value(t.stop);
        const double start = Hold(t.start, b.lowestStart, stop - b.frame);
        t.size = Text(stop - start);
        return;
    }
    const double duration = Value(t.size);
    const double start = Hold(t.start, b.lowestStart, b.endLimit - duration);
    t.stop = Text(start + duration);
}

void TitleStopChanged(ClipTimeTexts& t, const ClipFieldBounds& b, bool changeDuration)
{
    if (changeDuration) {
        const double start = Value(t.start);
        const double stop = Hold(t.stop, start + b.frame, b.endLimit);
        t.size = Text(stop - start);
        return;
    }
    const double duration = Value(t.size);
    // Start is derived from the typed Stop and held between lowestStart and endLimit - duration,
    // so both texts are rewritten.
    const double start = HoldValue(Value(t.stop) - duration, b.lowestStart, b.endLimit - duration);
    t.start = Text(start);
    t.stop = Text(start + duration);
}

int LevelToPercent(double level)
{
    // level x 100 of a whole per cent can fall a hair short of it (0.57 x 100 = 56.999...).
    constexpr double kTolerance = 1e-9;
    // A NaN would pass std::clamp unchanged, so it is turned into 0 first.
    if (std::isnan(level))
        return 0;
    const double clamped = std::clamp(level, 0.0, 1.0);
    return std::clamp(static_cast<int>(std::trunc(clamped * 100.0 + kTolerance)), 0, 100);
}

// This inverts LevelToPercent only for whole per cent: 55 gives 0.55. Input outside 0 to 100 is
// clamped first.
double PercentToLevel(int percent) { return std::clamp(percent, 0, 100) * 0.01; }

} // namespace ClipFieldRules
