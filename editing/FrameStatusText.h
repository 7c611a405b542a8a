#pragma once
// The message pane of the main window that holds a pane (also while the pane sits in a floating
// bar): panes that have no status line of their own write their prompts there.
#include <QString>

class QWidget;

// Shows the text in the status bar of the nearest main window above the pane; nothing without one.
void ShowFrameStatusText(const QWidget* pane, const QString& text);
