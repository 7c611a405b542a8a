#include "editing/FrameStatusText.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QWidget>

void ShowFrameStatusText(const QWidget* pane, const QString& text)
{
    // A floating dock widget is a window of its own; its parent is still the main window.
    for (const QWidget* w = pane; w; w = w->parentWidget()) {
        if (const auto* mainWindow = qobject_cast<const QMainWindow*>(w)) {
            if (auto* bar = mainWindow->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
                bar->showMessage(text);
            return;
        }
    }
}
