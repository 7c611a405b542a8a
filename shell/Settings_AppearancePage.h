#pragma once
// The "Appearance" page of the Settings sheet: how thumbnails are drawn on movie clips ("Movie
// snapshots") and on still-picture clips ("Single image snapshots"), one radio button per mode.
//
// A thin page over CAppearancePageModel: OnInitDialog checks the filled modes, OnOK (run by the
// sheet on OK) takes the first checked button of each group.
#include "model/document/AppearancePageModel.h"

#include <QWidget>

class QButtonGroup;
class QRadioButton;

class CSettings_AppearancePage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Appearance");

    explicit CSettings_AppearancePage(QWidget* parent = nullptr);
    ~CSettings_AppearancePage() override;

    CAppearancePageModel& Values() { return m_values; }
    const CAppearancePageModel& Values() const { return m_values; }

    // Checks the buttons of the filled modes (a mode without a button checks none).
    void OnInitDialog();
    // The sheet closed with OK: each group's checked button; a group without one keeps its mode.
    void OnOK();

    QRadioButton* MovieModeButton(int mode) const;
    QRadioButton* StillModeButton(int mode) const;

private:
    CAppearancePageModel m_values;
    QButtonGroup* m_pMovieModes = nullptr;
    QButtonGroup* m_pStillModes = nullptr;
};
