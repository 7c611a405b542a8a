#pragma once
// The common part of the two dialogs that ask what to do with a source whose file is gone while a
// project is opened: the missing file's text (shortened to fit, whole in its tooltip), "Browse",
// "Skip", "Skip All" and "Cancel".
//
// Results of exec(): 1 a file was chosen (GetChosenPath, GetChosenDir), 2 "Skip" or cancelled,
// 55555 "Skip All".
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CMissingSrcDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kResultChosen = 1;
    static constexpr int kResultSkip = 2;
    static constexpr int kResultSkipAll = 55555;
    // Width of the missing file's text, pixels.
    static constexpr int kFileTextWidth = 360;

    const QString& GetChosenPath() const { return m_strChosenPath; }
    // The chosen path up to and including its last "/".
    const QString& GetChosenDir() const { return m_strChosenDir; }
    const QString& GetMissingFileText() const { return m_strMissingFile; }
    // The text as shown (shortened to fit) and the tooltip over it (whole).
    QString GetShownFileText() const;
    QString GetFileTextToolTip() const;

    // Cancel, Escape and the close button: the same as "Skip".
    void reject() override;

protected:
    explicit CMissingSrcDlg(const QString& title, QWidget* parent = nullptr);

    void SetTexts(const QString& missingFile, const QString& initialPath);
    // Derived dialogs put their own controls here, between the file text and the buttons.
    QVBoxLayout* ExtraArea() const { return m_pExtraArea; }
    void AddButton(QPushButton* button);
    void SetChosen(const QString& path, const QString& directory);

    void showEvent(QShowEvent* event) override;

private:
    void OnBrowse();
    void UpdateFileText();

    QString m_strMissingFile;
    QString m_strInitialPath;
    QString m_strChosenPath;
    QString m_strChosenDir;
    QLabel* m_pFileText = nullptr; // static 1109
    QVBoxLayout* m_pExtraArea = nullptr;
    QHBoxLayout* m_pButtons = nullptr;
};
