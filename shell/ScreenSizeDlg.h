#pragma once
// "Set Screen Size": the four video standards as radio buttons ("720 X 576 PAL", "768 X 576 PAL",
// "720 X 480 NTSC", "640 X 480 NTSC") and a text that says why they are disabled.
//
// The main frame sets the preset, the permission and the refusal text (CScreenSizeChoice) before
// running it, and after OK applies the preset it left. While setting is not allowed the buttons are
// disabled and OK leaves the preset as it came.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QRadioButton;

class CScreenSizeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CScreenSizeDlg(QWidget* parent = nullptr);
    ~CScreenSizeDlg() override;

    // Checks the preset's button (none for -1); without permission disables the buttons and shows
    // the refusal text. Run once the members are set.
    void OnInitDialog();
    // The first checked button becomes the preset (none checked keeps it); then the dialog closes.
    void accept() override;

    QRadioButton* PresetButton(int preset) const;
    QLabel* InfoText() const { return m_pInfo; }

    int m_nPreset = -1;    // 0 to 3, or -1 for none
    bool m_bCanSet = false;
    QString m_strRefusal;  // shown while m_bCanSet is false

private:
    QButtonGroup* m_pPresets = nullptr;
    QLabel* m_pInfo = nullptr;
};
