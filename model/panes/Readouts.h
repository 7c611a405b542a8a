#pragma once
// The time read-outs and labels that panes write for each other (texts in the compact time form).
#include <QColor>
#include <QString>

class CUMark;

// The information view's "Range start", "Range stop" and "Current time mark" read-outs.
void ShowRangeAndTimeMark(double rangeStartMs, double rangeStopMs, double timeMarkMs);
// Only the "Current time mark" read-out.
void ShowTimeMark(double timeMarkMs);
// The Project Viewer bar's two work-area labels.
void ShowWorkAreaLabels(double startMs, double stopMs);
// The visible range for the Project Viewer bar.
void SetProjectViewerRange(double startMs, double stopMs);

// "Flle filter: " and the description of the active document's open-file filter n up to its first
// "(" (nothing of a description without one).
QString FileFilterLabelText(int filterIndex);
// Writes that text into the clip collection bar's label, when a document and the bar exist.
void ShowFileFilterLabel(int filterIndex);

// The tooltip of a time mark under the cursor: its description (cut to 299 characters when longer
// than 300) and its colour. False, with nothing written, without a mark or with the cursor outside
// the pane.
bool FillMarkToolTip(const CUMark* mark, bool cursorInClient, QString& text, QColor& textColour);
