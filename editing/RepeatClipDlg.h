#pragma once
// "Repeat Clip": how many copies of a clip go behind it and with which pause before each.
//
// The dialog keeps four values consistent while any of them is edited: the copy count, the pause,
// the period (pause + clip length) and the total time (count x period). Pause and period are held
// to the room behind the clip for the current count, and held again whenever the count changes
// and on OK, so the copies the caller places always fit in the room.
#include <QDialog>
#include <QString>

class CFilm;
class CStrovanderDoc;
class CTimeCodeEdit;
class QLineEdit;
class QSpinBox;

class CRepeatClipDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CRepeatClipDlg(QWidget* parent = nullptr);
    ~CRepeatClipDlg() override;

    // "Repeat clip..." on a clip of the document: asks for count and pause, then repeats the clip.
    // False when the clip has no room for a copy, the user cancels, or the repeat is refused.
    static bool RepeatClipWithDialog(QWidget* parent, CStrovanderDoc& doc, CFilm* clip);

    // Fills the controls: the count starts at the stored count when useStoredCount is set, else at
    // the most copies (kept within 1 to the most copies); the pause at 0, the period at the clip
    // length, the total at count x clip length.
    void Init(bool useStoredCount, int mostCopies, int storedCount, double roomMs, double clipLengthMs);

    // After OK: the chosen count and pause.
    int GetCount() const { return m_nCount; }
    const QString& GetPauseText() const { return m_strPause; }
    double GetPause() const;

    // Edit handlers. The count: pause and period are held to the room for the new count, the total
    // follows. The pause is held to [0, (room - n x clip) / n], the period to [clip, room / n].
    void OnChangeCount();
    void OnChangePause();
    void OnChangePeriod();
    // Holds count and pause once more, keeps them and closes.
    void accept() override;

    QSpinBox* CountBox() const { return m_pCount; }
    CTimeCodeEdit* PauseEdit() const { return m_pPause; }
    CTimeCodeEdit* PeriodEdit() const { return m_pPeriod; }
    QLineEdit* ClipEdit() const { return m_pClip; }
    QLineEdit* TotalEdit() const { return m_pTotal; }

private:
    int CurrentCount() const;
    double MaxPause(int count) const;
    double MaxPeriod(int count) const;
    // Clamps the pause text for the count; period and total follow.
    void HoldPause(int count);
    // The member texts to the controls, without running the handlers again.
    void WriteControls();

    bool m_bUseStoredCount = false;
    int m_nCount = 0;       // the most copies until OK, then the chosen count
    int m_nStoredCount = 1;
    double m_dRoom = 0.0;
    double m_dClipLength = 0.0;
    QString m_strClip;
    QString m_strPause;
    QString m_strPeriod;
    QString m_strTotal;

    QSpinBox* m_pCount = nullptr;
    CTimeCodeEdit* m_pPause = nullptr;
    QLineEdit* m_pClip = nullptr;
    CTimeCodeEdit* m_pPeriod = nullptr;
    QLineEdit* m_pTotal = nullptr;
};
