#pragma once
// The values and rules of the "General" page of the Settings sheet, without its widgets: the undo
// depth, the three default clip durations, the compatibility flag (shown, never editable), the
// playback start, the pick-time-mark flag and the file viewer's filter.
//
// The main frame fills it from the document, the page binds its controls to it, calls the duration
// handlers while the user types and OnOK when the sheet closes with OK; the frame then applies it
// and has the file viewer list its directory again with the filter (model/panes/SettingsPanes.h).
#include <QString>
#include <QStringList>

class CStrovanderDoc;

class CGeneralPageModel
{
public:
    // Combo indexes of "Playback start:", the same numbers as "Playback Start Type".
    static constexpr int kStartAfterKey = 0;
    static constexpr int kStartImmediately = 1;
    // The combo's items in index order: "after keyboard event", "immediately".
    static QStringList PlaybackStartTexts();

    // Undo depth; the three durations as time texts; the maximum duration (the project size); the
    // two flags; the playback start; the descriptions of the open-file filters and the filter index.
    void Fill(const CStrovanderDoc& doc);

    // Typing in a duration: held to [one frame, the maximum duration].
    void OnChangeStillImageDuration() { ClampDuration(m_strStillImageDuration); }
    void OnChangeLiveDuration() { ClampDuration(m_strLiveDuration); }
    void OnChangeSlideShowDuration() { ClampDuration(m_strSlideShowDuration); }

    // The sheet closes with OK: the undo depth from the spin control's position (its low 16 bits),
    // the playback start and the filter index from their combos' selections (none selected keeps
    // the value).
    void OnOK(int undoSpinPosition, int playbackStartSelection, int filterSelection);

    // To the document: the undo depth (a changed depth clears the history), the playback start,
    // both flags, the durations snapped down to whole frames (never below one frame, which a
    // stored duration that was not typed over could be) and the filter index. Marks the
    // document modified when a value the project file keeps changed; all panes are repainted.
    void Apply(CStrovanderDoc& doc) const;

    int m_nUndoDepth = 100;
    QString m_strStillImageDuration;
    QString m_strLiveDuration;
    QString m_strSlideShowDuration;
    double m_dMaxDuration = 0.0;
    bool m_bKestrineCompatible = false;
    bool m_bPickRedLine = false;
    int m_nPlaybackStart = kStartImmediately;
    int m_nFilterIndex = 0;
    QStringList m_filterDescriptions;

private:
    void ClampDuration(QString& text) const;
};
