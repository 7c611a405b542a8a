#pragma once
// The time ruler's scale: the major step that fits the ruler, the ticks and where the labels go,
// and the label texts in the three time display modes.
//
// Everything is worked out from values (client width, visible range, step table, a measure of text
// widths), so the ruler computes its scale whenever its width, the visible range, the display mode
// or the project size changes, and painting only reads the result; the navigation strip's line
// step (the major step the ruler stores in the document) is right before the first paint.
//
// A scale that cannot be drawn has no ticks and no labels, and the ruler shows its baseline only:
// no step of the table fits (the ruler is narrower than two labels), the visible range has no
// length, the ruler is one pixel wide or less, frame labels are asked for without a usable frame
// duration, or the ticks would outnumber the pixels.
#include <QString>

#include <functional>
#include <vector>

// What a scale is computed from.
struct RulerScaleInput
{
    int clientWidth = 0;
    int labelHeight = 0;             // the label font's line height
    double visibleStart = 0.0;       // ms
    double visibleStop = 0.0;
    double projectSize = 0.0;        // the sample label's time: the widest a label gets
    int timeMode = 0;                // 0 milliseconds, 1 frame numbers, 2 SMPTE
    double frameDelta = 40.0;        // ms per frame
    const std::vector<double>* zoomSteps = nullptr; // ms, ascending
};

// One label: its text and the x where its text starts.
struct RulerLabel
{
    int x = 0;
    QString text;
};

class CRulerScale
{
public:
    // Fixed geometry, pixels from the top of the ruler.
    static constexpr int kBaselineY = 25;
    static constexpr int kMajorTickTop = 19;
    static constexpr int kMinorTickTop = 22;
    // A time this close below a whole frame counts as that frame (floating-point error of tick
    // times that are step multiples of a frame duration such as 33.3667 ms).
    static constexpr double kFrameToleranceMs = 0.004;

    using TextWidth = std::function<int(const QString&)>;

    // The whole scale: step, ticks and labels (each label measured with textWidth).
    void Compute(const RulerScaleInput& input, const TextWidth& textWidth);

    // The major step chosen (also when the scale cannot be drawn); 0 when none fits.
    double MajorStep() const { return m_dMajorStep; }
    // Ticks and labels exist: false shows the baseline only.
    bool HasTicks() const { return m_bDrawable; }
    double FirstTickTime() const { return m_dFirstTickTime; }
    double LastTickTime() const { return m_dLastTickTime; }
    double PixelsPerStep() const { return m_dPixelsPerStep; }
    int FirstTickX() const { return m_nFirstTickX; }
    int LastTickX() const { return m_nLastTickX; }
    int StepCount() const { return m_nStepCount; }
    int SampleLabelWidth() const { return m_nSampleWidth; }
    int LabelTop() const { return m_nLabelTop; }
    int MinorDivisions() const { return m_nMinorDivisions; }

    // Major ticks 0 to StepCount(), in order, and the minor ticks between them.
    const std::vector<int>& MajorTickXs() const { return m_majorTicks; }
    const std::vector<int>& MinorTickXs() const { return m_minorTicks; }
    // The labels in drawing order: tick 1, the last visible tick, then the ticks between.
    const std::vector<RulerLabel>& Labels() const { return m_labels; }

    // n = usable width / (2 x label width) in whole slots, target = visible length / n; the first
    // table entry (in table order) not below the target. 0 when n is 0, the length is no usable
    // number, or no entry qualifies. Entries that are no positive finite number are passed over.
    static double ChooseMajorStep(int usableWidth, int labelWidth, double visibleLength,
                                  const std::vector<double>& zoomSteps);
    // The label of a time: the compact time text (mode 0), the frame number (mode 1) or the SMPTE
    // text (mode 2). Frame numbers without a usable frame duration are "0".
    static QString LabelText(double ms, int timeMode, double frameDelta);
    // The compact time text with its last three characters (the milliseconds) replaced by the frame
    // within the second, two digits at least: 1:30:520 at 40 ms per frame gives 1:30:13.
    static QString ReplaceMillisecondsByFrame(const QString& compactText, double frameDelta);
    // Minor divisions of a major step: mode 0 by its first significant digit (1 gives 10, 2, 3 and
    // 5 themselves, any other 0); modes 1 and 2 one per frame below 10 frames, else the first digit
    // of the frame count (1 gives 10).
    static int MinorTickCount(double stepMs, int timeMode, double frameDelta);
    // Whole frames in a time, truncated, with kFrameToleranceMs against floating-point error; 0
    // without a usable frame duration.
    static long long WholeFrames(double ms, double frameDelta);
    // A frame duration that frame labels can divide by.
    static bool IsUsableFrameDelta(double frameDelta);

private:
    void Clear();

    double m_dMajorStep = 0.0;
    bool m_bDrawable = false;
    double m_dFirstTickTime = 0.0;
    double m_dLastTickTime = 0.0;
    double m_dPixelsPerStep = 0.0;
    int m_nFirstTickX = 0;
    int m_nLastTickX = 0;
    int m_nStepCount = 0;
    int m_nSampleWidth = 0;
    int m_nLabelTop = 0;
    int m_nMinorDivisions = 0;
    std::vector<int> m_majorTicks;
    std::vector<int> m_minorTicks;
    std::vector<RulerLabel> m_labels;
};
