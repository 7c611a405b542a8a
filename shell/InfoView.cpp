/*
 * Builds the information view's three time read-outs and keeps them fitted to the view.
 * FitReadouts places them in a column and shrinks one shared font until the widest time and every
 * shown text fit. The constructor, font changes and resizes always refit. The text setters refit
 * only through FitLongerTexts, and only when the longest text moves beyond twelve characters or
 * back. m_bFitting stops a fit from being entered again while one runs.
 */
#include "shell/InfoView.h"

#include "editing/ToolTipStatic.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/Readouts.h"
#include "model/project/DrawingResources.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <array>

namespace {

CToolTipStatic* MakeReadout(QWidget* parent, int id)
{
    // The placeholder has twelve characters, as long as a time with two-digit hours, until real
    // times are set.
    auto* readout = new CToolTipStatic(QStringLiteral("00:00:00:000"), parent);
    readout->setObjectName(QStringLiteral("readout%1").arg(id));
    readout->setAlignment(Qt::AlignCenter);
    return readout;
}

// The font steps down no further than this: the read-outs stay legible, and a time too long even
// then is the one thing cut.
constexpr double kSmallestPointSize = 5.0;
// The floor for a font sized in pixels, which steps down by one pixel instead of half a point.
constexpr int kSmallestPixelSize = 7;

} // namespace

CInfoView::CInfoView(QWidget* parent)
    : QWidget(parent),
      m_rangeStop(nullptr),
      m_rangeStart(nullptr),
      m_timeMark(nullptr),
      m_registration(CViewRegistry::Instance().informationView, this)
{
    setObjectName(QStringLiteral("infoView"));
    // The menu colour as background, like the track headers.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SharedGdiResources().menuColor);
    setPalette(pal);
    setCursor(Qt::ArrowCursor);

    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_rangeStart = MakeReadout(this, kRangeStartId);
    m_rangeStop = MakeReadout(this, kRangeStopId);
    m_timeMark = MakeReadout(this, kTimeMarkId);
    // Three read-outs tall: 2 + 2 × 19 + 16 + 2 = 58 pixels; the width stays 79 until the layout
    // sets it.
    resize(kInitialWidth, kReadoutTop + 2 * kReadoutPitch + kReadoutHeight + kReadoutTop);
    FitReadouts();
}

void CInfoView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitReadouts();
}

void CInfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitReadouts();
}

void CInfoView::FitReadouts()
{
    // m_timeMark is made last, so this also skips a font or resize event that arrives before all
    // three read-outs exist, such as the constructor's own setFont.
    if (m_bFitting || !m_timeMark)
        return;
    m_bFitting = true;
    const std::array<CToolTipStatic*, 3> readouts{m_rangeStart, m_rangeStop, m_timeMark};
    // At least 1, so a view narrower than its two margins still gives a positive width; the fit
    // then stops at the smallest font.
    const int available = std::max(width() - 2 * kReadoutMargin, 1);
    // The count is in characters; FitLongerTexts compares against it later.
    int longest = 0;
    for (const CToolTipStatic* readout : readouts)
        longest = std::max(longest, int(readout->text().size()));
    const auto fits = [&](const QFont& candidate) {
        const QFontMetrics metrics(candidate);
        // Starts from the widest time text the font can draw, so a later time whose digits differ
        // in width still fits.
        int needed = CToolTipStatic::WidestTimeTextWidth(metrics);
        for (const CToolTipStatic* readout : readouts)
            needed = std::max(needed, metrics.horizontalAdvance(readout->text()));
        const CToolTipStatic* any = readouts.front();
        // The first read-out's frame and margin stand for all three, since MakeReadout makes them
        // alike.
        const int frame = 2 * any->frameWidth() + 2 * any->margin();
        return needed + frame <= available && metrics.height() + frame <= kReadoutHeight;
    };
    // Each fit starts again from the view's own font, so a wider view lets the read-outs' font
    // grow back.
    QFont fitted = font();
    while (!fits(fitted)) {
        // A font set in points has a positive pointSizeF; a font set in pixels reports -1 there
        // and steps by pixelSize instead.
        if (fitted.pointSizeF() > 0) {
            // Example: from 8 points, the fit tries 7.5, 7 and so on down to 5. A step below 5
            // stops the loop and keeps the last size, even if that size does not fit.
            if (fitted.pointSizeF() - 0.5 < kSmallestPointSize)
                break;
            fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
        } else {
            if (fitted.pixelSize() - 1 < kSmallestPixelSize)
                break;
            fitted.setPixelSize(fitted.pixelSize() - 1);
        }
    }
    for (int i = 0; i < int(readouts.size()); ++i) {
        CToolTipStatic* readout = readouts[std::size_t(i)];
        // Only a changed font is set, so a resize that keeps the size does not relayout the
        // read-outs.
        if (readout->font() != fitted)
            readout->setFont(fitted);
        // Rows at tops 2, 21 and 40, each 16 pixels tall and as wide as the view less both
        // margins.
        readout->setGeometry(kReadoutMargin, kReadoutTop + i * kReadoutPitch, available, kReadoutHeight);
    }
    m_nFittedLength = longest;
    m_bFitting = false;
}

// Refits only when the longest length changed and either the new or the last fitted length is over
// twelve. Going from 12 to 13 characters refits, 11 to 12 does not, and 13 back to 12 refits so
// the font can grow again.
void CInfoView::FitLongerTexts()
{
    int longest = 0;
    for (const CToolTipStatic* readout : {m_rangeStart, m_rangeStop, m_timeMark})
        longest = std::max(longest, int(readout->text().size()));
    // Texts of twelve characters or fewer are held by the widest time the fit measured.
    if (longest != m_nFittedLength && (longest > 12 || m_nFittedLength > 12))
        FitReadouts();
}

void CInfoView::OnInitialUpdate(const CStrovanderDoc& doc)
{
    m_rangeStart->SetTipText(QStringLiteral("Range start"), true);
    m_rangeStop->SetTipText(QStringLiteral("Range stop"), true);
    m_timeMark->SetTipText(QStringLiteral("Current time mark"), true);
    ShowRangeAndTimeMark(doc.m_dRangeStart, doc.m_dRangeStop, doc.m_dTimeMark);
}

void CInfoView::SetRangeAndTimeMarkTexts(const QString& rangeStart, const QString& rangeStop, const QString& timeMark)
{
    m_rangeStart->setText(rangeStart);
    m_rangeStop->setText(rangeStop);
    m_timeMark->setText(timeMark);
    // All three texts are set first and checked once, so a single fit sees the new set together.
    FitLongerTexts();
}

void CInfoView::SetTimeMarkText(const QString& timeMark)
{
    m_timeMark->setText(timeMark);
    // Only the time mark changes here; the range texts keep their length, so the same check
    // suffices.
    FitLongerTexts();
}
