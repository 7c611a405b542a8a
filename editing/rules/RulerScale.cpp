/*
 * Works out the time ruler's scale from plain values and formats its labels. Compute clears the
 * previous result, measures a sample label for the project size, and picks a major step from the
 * zoom table with ChooseMajorStep. When the range can be drawn, it numbers the ticks from the one
 * before the visible start, places the major and minor tick x positions, and lays out the labels
 * in this order: tick 1, the last visible tick, then the ticks between. The static helpers
 * WholeFrames, LabelText and MinorTickCount serve Compute and take the display mode and frame
 * duration as arguments.
 */
#include "editing/rules/RulerScale.h"

#include "model/panes/ScrollHelpers.h"
#include "model/project/TimeBase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTimeFrames = 1;
constexpr int kTimeSmpte = 2;

bool IsFrameMode(int timeMode) { return timeMode == kTimeFrames || timeMode == kTimeSmpte; }

int ToInt(double value) { return TruncateToInt(std::trunc(value)); }

// The compact text with its three millisecond digits replaced by a frame number.
QString WithFrame(const QString& compactText, long long frame)
{
    // Texts shorter than three characters have no millisecond digits to replace and come back
    // unchanged.
    if (compactText.size() < 3)
        return compactText;
    QString number = QString::number(frame);
    // A frame below 10 is padded to two digits: "1:30:520" with frame 7 gives "1:30:07".
    if (number.size() == 1)
        number.prepend(u'0');
    return compactText.chopped(3) + number;
}

} // namespace

bool CRulerScale::IsUsableFrameDelta(double frameDelta)
{
    return std::isfinite(frameDelta) && frameDelta > 0.0;
}

long long CRulerScale::WholeFrames(double ms, double frameDelta)
{
    if (!IsUsableFrameDelta(frameDelta) || !std::isfinite(ms))
        return 0;
    // Example: 119.998 ms at 40 ms per frame gives (119.998 + 0.004) / 40 = 3.00005, so 3 frames;
    // a negative time is counted on its magnitude, then negated.
    const double frames = std::trunc((std::fabs(ms) + kFrameToleranceMs) / frameDelta);
    // The cap keeps the cast within long long range.
    const double limited = std::min(frames, 9e18);
    return static_cast<long long>(ms < 0.0 ? -limited : limited);
}

double CRulerScale::ChooseMajorStep(int usableWidth, int labelWidth, double visibleLength,
                                    const std::vector<double>& zoomSteps)
{
    const int width = std::max(labelWidth, 1);
    // Example: usable width 599 and label width 50 give 599 / 100 = 5 slots; a visible length of
    // 10000 ms gives a target of 2000 ms.
    const int labelSlots = usableWidth > 0 ? usableWidth / (2 * width) : 0;
    if (labelSlots <= 0 || !std::isfinite(visibleLength))
        return 0.0;
    const double target = visibleLength / labelSlots;
    for (double step : zoomSteps) {
        if (std::isfinite(step) && step > 0.0 && step >= target)
            return step;
    }
    return 0.0;
}

QString CRulerScale::ReplaceMillisecondsByFrame(const QString& compactText, double frameDelta)
{
    if (compactText.size() < 3)
        return compactText;
    // The last three characters are read as milliseconds; QString::toInt yields 0 when they are
    // not a number. For example, 520 at 40 ms per frame gives frame 13.
    const double ms = compactText.right(3).toInt();
    return WithFrame(compactText, WholeFrames(ms, frameDelta));
}

QString CRulerScale::LabelText(double ms, int timeMode, double frameDelta)
{
    if (timeMode == kTimeFrames)
        return QString::number(WholeFrames(ms, frameDelta));
    if (timeMode != kTimeSmpte)
        return FormatTimeTextCompact(ms);
    if (!IsUsableFrameDelta(frameDelta) || !std::isfinite(ms))
        return WithFrame(FormatTimeTextCompact(ms), 0);
    // The frame within the second comes from the time itself, not from the truncated millisecond
    // digits of the text: at 29.97 frames/s frame 29 starts at 967.6 ms, whose digits read 967,
    // one frame low. The tolerance moves a time a hair below a frame onto it, in the text too.
    const double sign = ms < 0.0 ? -1.0 : 1.0;
    const double nudged = ms + sign * kFrameToleranceMs;
    // The frame comes from the time's position within its second; negative times use their
    // magnitude.
    const double inSecond = std::fmod(std::fabs(nudged), 1000.0);
    const auto frame = static_cast<long long>(std::trunc(inSecond / frameDelta));
    return WithFrame(FormatTimeTextCompact(nudged), frame);
}

int CRulerScale::MinorTickCount(double stepMs, int timeMode, double frameDelta)
{
    if (IsFrameMode(timeMode)) {
        const long long frames = WholeFrames(stepMs, frameDelta);
        // Steps below 10 frames get one division per frame, so 4 frames give 4; a step of 0 or a
        // negative one gives none.
        if (frames < 10)
            return static_cast<int>(std::max(frames, 0LL));
        long long digit = frames;
        // The leading digit of the frame count: 250 frames give 2, and 120 frames give 1, which
        // maps to 10.
        while (digit >= 10)
            digit /= 10;
        return digit == 1 ? 10 : static_cast<int>(digit);
    }
    const QString text = FormatTimeTextCompact(stepMs);
    // Scans in text order, passing over zeros and separators to the first significant digit; a
    // first digit of 4, 6, 7, 8 or 9 gives no divisions.
    for (const QChar c : text) {
        if (c < u'1' || c > u'9')
            continue;
        switch (c.unicode() - u'0') {
        case 1: return 10;
        case 2: return 2;
        case 3: return 3;
        case 5: return 5;
        default: return 0;
        }
    }
    return 0;
}

void CRulerScale::Clear()
{
    m_dMajorStep = 0.0;
    m_bDrawable = false;
    m_dFirstTickTime = 0.0;
    m_dLastTickTime = 0.0;
    m_dPixelsPerStep = 0.0;
    m_nFirstTickX = 0;
    m_nLastTickX = 0;
    m_nStepCount = 0;
    m_nSampleWidth = 0;
    m_nMinorDivisions = 0;
    m_majorTicks.clear();
    m_minorTicks.clear();
    m_labels.clear();
}

void CRulerScale::Compute(const RulerScaleInput& input, const TextWidth& textWidth)
{
    Clear();
    // Without a table no step fits, the major step is 0 and the scale is not drawable.
    static const std::vector<double> kNoSteps;
    const std::vector<double>& steps = input.zoomSteps ? *input.zoomSteps : kNoSteps;
    const int w = input.clientWidth;
    // The usable span runs from pixel 0 to pixel w - 1.
    const int u = w - 1;
    const int mode = input.timeMode;
    const double frameDelta = input.frameDelta;
    // Without a measure every width is 0, and negative widths are raised to 0.
    const auto measure = [&](const QString& text) { return textWidth ? std::max(textWidth(text), 0) : 0; };

    // Labels start one and a half line heights above the baseline.
    m_nLabelTop = kBaselineY - (3 * input.labelHeight) / 2;
    m_nSampleWidth = measure(LabelText(input.projectSize, mode, frameDelta));
    const double start = input.visibleStart;
    const double stop = input.visibleStop;
    const double length = stop - start;
    m_dMajorStep = ChooseMajorStep(u, m_nSampleWidth, length, steps);

    const double step = m_dMajorStep;
    // The major step chosen above is kept even when the scale turns out not drawable.
    if (!(step > 0.0) || u <= 0 || !std::isfinite(start) || !std::isfinite(stop) || !(length > 0.0)
        || (IsFrameMode(mode) && !IsUsableFrameDelta(frameDelta)))
        return;

    // Ticks are numbered from the first one strictly before the visible start.
    double firstIndex = std::trunc(start / step);
    // Example: start 1000, step 500: trunc gives 2, and 1000 >= 1000 moves it to 1 (tick at 500);
    // stop 2300 gives 4, and 2000 < 2300 moves it to 5 (tick at 2500), so stepCount is 4.
    if (firstIndex * step >= start)
        firstIndex -= 1.0;
    double lastIndex = std::trunc(stop / step);
    if (lastIndex * step < stop)
        lastIndex += 1.0;
    // The indices are whole numbers; adding 0.5 before truncating rounds their difference, so
    // floating-point error cannot drop a step.
    const double stepCount = std::trunc(lastIndex - firstIndex + 0.5);
    // A step that the table lets through for a huge range still leaves about two label widths per
    // tick; anything beyond one tick per pixel is a range no number can scale.
    if (!(stepCount >= 1.0 && stepCount <= w + 2.0))
        return;

    m_dFirstTickTime = firstIndex * step;
    m_dLastTickTime = lastIndex * step;
    // Continuing the example with u 999 and length 1300: the last tick sits 200 ms past stop,
    // 153.7 px, so its x is 999 + 154 = 1153; the first sits 500 ms before start, so its x is
    // -384; the pixels per step are 384.2.
    m_nLastTickX = u + ToInt((m_dLastTickTime - stop) * u / length + 0.5);
    m_nFirstTickX = -ToInt((start - m_dFirstTickTime) * u / length + 0.5);
    m_dPixelsPerStep = u / length * step;
    m_nStepCount = static_cast<int>(stepCount);
    m_bDrawable = true;

    const auto tickTime = [&](int i) { return (firstIndex + i) * step; };
    // Each x is computed from the first tick, not from the previous x, so rounding does not
    // accumulate.
    const auto tickX = [&](int i) { return ToInt(i * m_dPixelsPerStep + 0.5) + m_nFirstTickX; };

    m_nMinorDivisions = MinorTickCount(step, mode, frameDelta);
    const double sub = m_nMinorDivisions > 0 ? m_dPixelsPerStep / m_nMinorDivisions : 0.0;
    m_majorTicks.reserve(static_cast<std::size_t>(m_nStepCount) + 1);
    for (int i = 0; i <= m_nStepCount; ++i) {
        const int x = tickX(i);
        m_majorTicks.push_back(x);
        for (int j = 1; j < m_nMinorDivisions; ++j)
            m_minorTicks.push_back(ToInt(x + 0.5 + j * sub));
    }

    const int cx = m_nSampleWidth;
    const int half = cx / 2;
    // Tick 0 lies before the visible start and never has a label; tick 1 starts no further left
    // than the ruler.
    m_labels.push_back({std::max(ToInt(m_nFirstTickX + m_dPixelsPerStep + 0.5 - half), 0),
                        LabelText(tickTime(1), mode, frameDelta)});

    int lastIndexLabelled = 0;
    int lastX = 0;
    int middleEnd = 0;
    // The last tick never lies before stop, so this is true only when it lies exactly on stop;
    // otherwise the last visible tick is one step earlier.
    const bool stopOnTick = !(m_dLastTickTime > stop);
    if (!stopOnTick) {
        lastIndexLabelled = m_nStepCount - 1;
        // That tick is placed one truncated step left of the last tick's x.
        lastX = m_nLastTickX - ToInt(m_dPixelsPerStep);
        middleEnd = m_nStepCount - 2;
    } else {
        lastIndexLabelled = m_nStepCount;
        lastX = m_nLastTickX;
    }
    // The label is right-aligned when, centred, it would reach the last pixel column; it is then
    // placed to end one pixel inside the ruler.
    const bool rightAligned = lastX + half >= w - 1;
    if (stopOnTick)
        middleEnd = rightAligned ? m_nStepCount - 1 : m_nStepCount;
    // Tick 1 has its label already.
    if (lastIndexLabelled >= 2) {
        m_labels.push_back({rightAligned ? w - cx - 1 : lastX - half,
                            LabelText(tickTime(lastIndexLabelled), mode, frameDelta)});
        middleEnd = std::min(middleEnd, lastIndexLabelled - 1);
    }
    for (int i = 2; i <= middleEnd; ++i) {
        QString text = LabelText(tickTime(i), mode, frameDelta);
        const int width = measure(text);
        // Middle labels are centred with their own measured width, while the two end labels use
        // the sample width.
        m_labels.push_back({tickX(i) - width / 2, std::move(text)});
    }
}
