/*
 * Writes times and filter descriptions into whichever panes are registered, formatting each time
 * with FormatTimeTextCompact, and builds a time mark's tooltip. Each call does nothing when its
 * target pane is missing from the registry.
 */
#include "model/panes/Readouts.h"

#include "model/document/StrovanderDoc.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/TimeBase.h"
#include "model/project/UMark.h"

void ShowRangeAndTimeMark(double rangeStartMs, double rangeStopMs, double timeMarkMs)
{
    if (IInformationView* view = CViewRegistry::Instance().informationView)
        view->SetRangeAndTimeMarkTexts(FormatTimeTextCompact(rangeStartMs), FormatTimeTextCompact(rangeStopMs),
                                       FormatTimeTextCompact(timeMarkMs));
}

void ShowTimeMark(double timeMarkMs)
{
    if (IInformationView* view = CViewRegistry::Instance().informationView)
        view->SetTimeMarkText(FormatTimeTextCompact(timeMarkMs));
}

void ShowWorkAreaLabels(double startMs, double stopMs)
{
    if (IProjectViewerBar* bar = CViewRegistry::Instance().projectViewer)
        bar->SetWorkAreaLabels(FormatTimeTextCompact(startMs), FormatTimeTextCompact(stopMs));
}

void SetProjectViewerRange(double startMs, double stopMs)
{
    if (IProjectViewerBar* bar = CViewRegistry::Instance().projectViewer)
        bar->SetVisibleRange(startMs, stopMs);
}

QString FileFilterLabelText(int filterIndex)
{
    QString description;
    if (const CStrovanderDoc* doc = GetActiveDoc()) {
        const QString full = doc->GetOpenFilterDescription(filterIndex);
        // Only the text before the first '(' is kept, so "Video files (*.avi)" gives "Video files
        // ". A description without a '(' leaves the label with only its prefix.
        const qsizetype bracket = full.indexOf(u'(');
        if (bracket >= 0)
            description = full.left(bracket);
    }
    return QStringLiteral("Flle filter: ") + description;
}

void ShowFileFilterLabel(int filterIndex)
{
    IClipCollectionPane* bar = CViewRegistry::Instance().clipCollection;
    // Both the bar and an active document are required; without a document, FileFilterLabelText
    // would still return the bare prefix.
    if (!bar || !GetActiveDoc())
        return;
    bar->SetFilterLabel(FileFilterLabelText(filterIndex));
}

bool FillMarkToolTip(const CUMark* mark, bool cursorInClient, QString& text, QColor& textColour)
{
    if (!mark || !cursorInClient)
        return false;
    // A description longer than 300 characters is cut to 299, while one of exactly 300 is kept
    // whole.
    text = mark->m_strDescription.size() > 300 ? mark->m_strDescription.left(299) : mark->m_strDescription;
    textColour = mark->m_color;
    return true;
}
