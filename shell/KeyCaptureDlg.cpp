/*
 * Builds the caption-less key capture dialog in dialog units and ties its life to the
 * application's key-capture slot. showEvent centres it over the parent's window and registers it
 * there. The application then calls OnCapturedKey, which stores the key and accepts. hideEvent and
 * the destructor release the slot, but only while it still points at this dialog. CaptureKey runs
 * the dialog modally and copies the key out only when one was captured.
 */
#include "shell/KeyCaptureDlg.h"

#include "shell/DialogUnits.h"
#include "shell/StrovanderApp.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

CKeyCaptureDlg::CKeyCaptureDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("keyCaptureDialog"));
    setModal(true);
    const CDialogUnits units = CDialogUnits::ForFont(font());
    auto* text = new QLabel(QStringLiteral("Press the key to be used as shortcut"), this);
    // The template's width, or more when the font's text needs it; the button stays centred.
    const int margin = units.X(9);
    // The width is the larger of the template's 137 units and the label plus a margin on both
    // sides; with a 14-pixel margin and a 200-pixel label, it is at least 228.
    const QSize size(std::max(units.X(137), text->sizeHint().width() + 2 * margin), units.Y(49));
    setFixedSize(size);
    text->setGeometry(margin, units.Y(12), size.width() - 2 * margin, std::max(units.Y(8) + 1, text->sizeHint().height()));

    // Without a caption the window needs an edge of its own.
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Raised);
    edge->setLineWidth(2);
    // The frame covers the whole fixed size and is lowered beneath the label and the button, so it
    // only draws the edge.
    edge->setGeometry(rect());
    edge->lower();

    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    const QRect button = units.Rect(43, 30, 50, 14);
    // The template's y and size are kept, but x is recomputed so the button stays centred when the
    // width grew.
    m_pCancel->setGeometry((size.width() - button.width()) / 2, button.y(), button.width(), button.height());
    m_pCancel->setDefault(true);
    m_pCancel->setFocus();
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CKeyCaptureDlg::~CKeyCaptureDlg()
{
    // Also releases the slot when the dialog is destroyed without a hide event having run.
    ReleaseCapture();
}

bool CKeyCaptureDlg::CaptureKey(QWidget* parent, bool& shift, bool& ctrl, quint32& key)
{
    CKeyCaptureDlg dialog(parent);
    // Both checks are needed: the outputs are written only for a captured key, and on false they
    // are left as they were.
    if (dialog.exec() != QDialog::Accepted || !dialog.m_bCaptured)
        return false;
    shift = dialog.Shift();
    ctrl = dialog.Ctrl();
    key = dialog.Key();
    return true;
}

void CKeyCaptureDlg::OnCapturedKey(quint32 modifierFlags, quint32 virtualKey)
{
    // Example: flags 0x10001 give Ctrl 1 and Shift 1; 0x10000 gives Shift alone.
    m_nCtrl = modifierFlags & 0xFFFFu;
    m_nShift = modifierFlags >> 16;
    m_nKey = virtualKey;
    m_bCaptured = true;
    accept();
}

void CKeyCaptureDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    if (CStrovanderApp* app = CStrovanderApp::Instance())
        app->SetKeyCaptureWindow(this, this);
    // Focus goes back to Cancel after showing, so Enter cancels.
    m_pCancel->setFocus();
}

void CKeyCaptureDlg::hideEvent(QHideEvent* event)
{
    ReleaseCapture();
    QDialog::hideEvent(event);
}

void CKeyCaptureDlg::ReleaseCapture()
{
    CStrovanderApp* app = CStrovanderApp::Instance();
    if (app && app->KeyCaptureWindow() == this)
        app->SetKeyCaptureWindow(nullptr, nullptr);
}
