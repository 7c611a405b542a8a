#pragma once
// "Favourite Directory Properties": the name, the directory (shortened to fit, whole in its tooltip)
// with "Browse" to choose another ("Change Source Directory"), and the file filter of a favourite.
//
// The dialog changes nothing itself: after OK its caller takes GetName, GetPath and GetFilterIndex.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

class CFvrDirPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // Width of the shown path, pixels.
    static constexpr int kPathTextWidth = 300;

    explicit CFvrDirPropertiesDlg(QWidget* parent = nullptr);

    // The filters' descriptions in order, and the favourite's values.
    void SetValues(const QStringList& filterDescriptions, const QString& name, const QString& path, int filterIndex);
    QString GetName() const;
    const QString& GetPath() const { return m_strPath; }
    int GetFilterIndex() const;
    // The path as shown.
    QString GetShownPath() const;

    // "Browse": the directory picker at the current path; a chosen directory becomes the path.
    void OnBrowse();

private:
    void ShowPath();

    QLineEdit* m_pName = nullptr;  // edit 1051
    QLabel* m_pPath = nullptr;     // static 1052
    QComboBox* m_pFilter = nullptr; // combo 1054
    QString m_strPath;
};
