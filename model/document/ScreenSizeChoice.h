#pragma once
// What "Screen size settings..." may do: which of the four video standards the frame size is, whether
// the user may choose another, and what choosing one sets.
//
// Without a board the editor cannot learn its output's format, so the user picks one; with a board,
// or while clips lie on the tracks (their sources were checked against the current size), the size
// stays. The Screen Size dialog shows the presets and the refusal text; the main frame applies the
// choice.
#include <QString>

class CProjectState;
class CStrovanderDoc;

class CScreenSizeChoice
{
public:
    struct Preset
    {
        int width;
        int height;
        int frameRate; // frames per 1000 s
    };
    static constexpr int kPresetCount = 4;
    // 720 x 576 and 768 x 576 at 25000, 720 x 480 and 640 x 480 at 29970.
    static constexpr Preset kPresets[kPresetCount] = {
        {720, 576, 25000}, {768, 576, 25000}, {720, 480, 29970}, {640, 480, 29970}};

    enum class Refusal { None, BoardPresent, ProjectHasClips };

    // The preset of a frame size; -1 when it is none of the four.
    static int FindPreset(int width, int height);

    // The choice as it stands now: the preset of the current frame size and the permission.
    CScreenSizeChoice(bool boardPresent, const CProjectState& state);

    int GetPreset() const { return m_nPreset; }
    bool CanSet() const { return m_refusal == Refusal::None; }
    Refusal GetRefusal() const { return m_refusal; }
    // Why the presets are disabled, naming the current frame size; empty when setting is allowed.
    QString GetRefusalText() const;

    // The dialog ended with OK on a preset: when setting is allowed and the preset is one of the
    // four, the frame size, rate, frame duration (the whole-number part of 1,000,000 / rate) and
    // start delay (ten frames) take it, the document rebuilds its zoom steps and the ruler, the
    // overview and the tracks view are repainted. False, with nothing changed, otherwise.
    bool Apply(CStrovanderDoc& doc, int chosenPreset) const;

private:
    int m_nPreset = -1;
    Refusal m_refusal = Refusal::None;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
