#pragma once
// "Track Name": a track's name in one line. EditTrackName is what the track headers' "Name..."
// command calls: the dialog with the track's name, and on OK the edited name stored.
#include <QDialog>
#include <QString>

class CStrovanderDoc;
class CTrack;
class QLineEdit;

class CTrackNameDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CTrackNameDlg(const QString& name, QWidget* parent = nullptr);
    ~CTrackNameDlg() override;

    // After OK: the edited name.
    const QString& GetName() const { return m_strName; }
    QLineEdit* NameEdit() const { return m_pName; }
    void accept() override;

    // Asks for the track's name; on OK the track takes it (no undo step; the project counts as
    // modified) and the headers and the tracks view repaint. False on Cancel.
    static bool EditTrackName(QWidget* parent, CStrovanderDoc& doc, CTrack& track);
    // What OK does: the name stored, the project modified, the repaint.
    static void ApplyTrackName(CStrovanderDoc& doc, CTrack& track, const QString& name);

private:
    QString m_strName;
    QLineEdit* m_pName = nullptr;
};
