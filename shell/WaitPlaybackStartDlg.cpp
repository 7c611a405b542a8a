/*
 * Builds and runs the modal "Wait Playback Start" dialog. It has a label and a button box whose
 * Start button has the accept role. Enter (through the default button) and Space (through the key
 * handler) accept the dialog. Cancel and Escape reject it. Ask is all a caller needs, and its
 * result says whether playback should start.
 */
#include "shell/WaitPlaybackStartDlg.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CWaitPlaybackStartDlg::CWaitPlaybackStartDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wait Playback Start"));
    setObjectName(QStringLiteral("waitPlaybackStartDialog"));
    auto* text = new QLabel(QStringLiteral("Press \"Enter\" or \"Space\" to start playback."), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // QDialog presses its default button when Enter is pressed, so making Start the default is
    // what lets Enter accept.
    start->setDefault(true);
    start->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool CWaitPlaybackStartDlg::Ask(QWidget* parent)
{
    CWaitPlaybackStartDlg dialog(parent);
    // The dialog lives on the stack, so each call builds a fresh one. The call blocks until it is
    // closed.
    return dialog.exec() == QDialog::Accepted;
}

void CWaitPlaybackStartDlg::keyPressEvent(QKeyEvent* event)
{
    // Space accepts just as Start does. Every other key, Escape and Enter included, goes on to
    // QDialog's own handling.
    if (event->key() == Qt::Key_Space) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
