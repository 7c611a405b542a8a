/*
 * Edits a track's name in a one-line modal dialog. EditTrackName runs it, then checks that the
 * document and track are still current before ApplyTrackName stores the name, marks the project
 * modified and repaints the track views.
 */
#include "editing/TrackNameDlg.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Track.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

CTrackNameDlg::CTrackNameDlg(const QString& name, QWidget* parent) : QDialog(parent), m_strName(name)
{
    setWindowTitle(QStringLiteral("Track Name"));
    m_pName = new QLineEdit(name, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pName);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTrackNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTrackNameDlg::reject);
}

CTrackNameDlg::~CTrackNameDlg() = default;

void CTrackNameDlg::accept()
{
    // The name is copied out only on OK, so after Cancel GetName still returns the name given to
    // the constructor.
    m_strName = m_pName->text();
    QDialog::accept();
}

bool CTrackNameDlg::EditTrackName(QWidget* parent, CStrovanderDoc& doc, CTrack& track)
{
    CTrackNameDlg dialog(track.m_strName, parent);
    // The track must still be the document's when the dialog closes.
    const QPointer<CStrovanderDoc> guard(&doc);
    bool replaced = false;
    // The flag records a state replacement while the dialog runs; disconnecting right after exec
    // keeps the lambda from touching the local later.
    const QMetaObject::Connection connection =
        QObject::connect(&doc, &CStrovanderDoc::stateReplaced, &dialog, [&replaced] { replaced = true; });
    const int result = dialog.exec();
    QObject::disconnect(connection);
    // Cancel, a deleted or replaced document, or a track no longer in the document's state all
    // leave the project untouched.
    if (result != QDialog::Accepted || !guard || replaced || doc.m_state.IndexOfTrack(&track) < 0)
        return false;
    ApplyTrackName(doc, track, dialog.GetName());
    return true;
}

void CTrackNameDlg::ApplyTrackName(CStrovanderDoc& doc, CTrack& track, const QString& name)
{
    // An unchanged name neither marks the project modified nor repaints.
    if (track.m_strName == name)
        return;
    track.m_strName = name;
    doc.MarkModified();
    InvalidateViews(kPaneTracksView | kPaneTrackHeaders);
}
