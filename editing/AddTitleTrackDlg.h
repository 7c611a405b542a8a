#pragma once
// "Add New Title Track" (or "Change Title Track Settings", as the caller names it): the name, type,
// move type, precision and maximum speed of one title track, how long a title takes to cross the
// screen at that speed, and for a slide show its two fades.
//
// The Title Track Settings dialog fills it (SetNames, SetValues) and reads Values() after OK; Cancel
// leaves the caller's values as they were. OK hands back only what the type uses: a slide show keeps
// the direction, precision and speed it was given, and a moving title's speed is held to 0.01 to 100
// whatever was typed. The type combo is locked for a track that holds clips (SetTypeLocked).
#include "editing/rules/TitleTrackSettings.h"

#include <QDialog>
#include <QStringList>

class CTimeCodeEdit;
class CTitleSpeedSpinBox;
class QComboBox;
class QLineEdit;

class CAddTitleTrackDlg : public QDialog
{
    Q_OBJECT

public:
    using TrackValues = CTitleTrackSettings::TrackValues;

    explicit CAddTitleTrackDlg(QWidget* parent = nullptr);
    ~CAddTitleTrackDlg() override;

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // The combos' items: types (0 moving title, 1 slide show), move types, precisions.
    void SetNames(const QStringList& types, const QStringList& moveTypes, const QStringList& precisions);
    // Fills every control from the values (what opening the dialog does).
    void SetValues(const TrackValues& values);
    void SetTypeLocked(bool locked);
    // After OK: the values as the user left them.
    const TrackValues& Values() const { return m_values; }

    // ---- handlers
    void OnSelchangeType(int type);
    void OnSelchangeMoveType(int moveType);
    // The speed position changed (a spin step or taken text).
    void OnDeltaposSpeedSpin(int position);
    // The speed edit lost the focus.
    void OnKillfocusSpeed();
    // Seconds per screen of the speed in the edit and the chosen move type; a frame duration of 0
    // becomes the 40 ms of the default standard.
    QString UpdateSecondsPerScreen();
    // Type 1 shows the fades and lets them be edited; type 0 shows none.
    void ShowFadeTimes(int type);
    void accept() override;

    // ---- controls (for the tests)
    QLineEdit* NameEdit() const { return m_pName; }
    QComboBox* TypeCombo() const { return m_pType; }
    QComboBox* MoveTypeCombo() const { return m_pMoveType; }
    QComboBox* PrecisionCombo() const { return m_pPrecision; }
    CTitleSpeedSpinBox* SpeedSpin() const { return m_pSpeed; }
    QLineEdit* SecondsEdit() const { return m_pSeconds; }
    CTimeCodeEdit* FadeInEdit() const { return m_pFadeIn; }
    CTimeCodeEdit* FadeOutEdit() const { return m_pFadeOut; }

    // Adds every string, then selects the index (none for -1 or an index without an item).
    static void FillComboFromStringArray(QComboBox& combo, const QStringList& strings, int index);

private:
    int CurrentType() const;
    void EnableMotion(bool moving);

    TrackValues m_given;  // what the caller handed in
    TrackValues m_values; // what OK hands back
    QStringList m_moveTypes;
    QStringList m_precisions;

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pType = nullptr;
    QComboBox* m_pMoveType = nullptr;
    QComboBox* m_pPrecision = nullptr;
    CTitleSpeedSpinBox* m_pSpeed = nullptr;
    QLineEdit* m_pSeconds = nullptr;
    CTimeCodeEdit* m_pFadeIn = nullptr;
    CTimeCodeEdit* m_pFadeOut = nullptr;
};
