#pragma once
// The panes above and beside the tracks: the document of TracksFixture made the active one (the
// panes reach the strip, the Project Viewer bar and the zoom history through the registry), a time
// ruler as wide as the tracks fixture's pane (1,001 pixels over [0, 10,000] ms: 10 ms a pixel) and
// the navigation strip that the ruler scrolls through. None is shown unless a test shows it, so
// nothing is painted unless a test asks for it.
#include "tests/editing/TracksFixture.h"

#include "editing/StrovanderView.h"
#include "editing/TimeLine.h"
#include "model/panes/ViewRegistry.h"

#include <QApplication>
#include <QStyle>

#include <memory>

class PanesFixture : public TracksFixture
{
protected:
    void SetUp() override
    {
        TracksFixture::SetUp();
        active = std::make_unique<CScopedRegistration<CStrovanderDoc>>(CViewRegistry::Instance().activeDoc, doc.get());
        doc->m_dRangeStart = doc->m_dRangeStop = 0.0;
        doc->m_bRangeSet = false;
        strip = std::make_unique<CStrovanderView>();
        strip->resize(kWidth + 60, QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        strip->OnInitialUpdate(doc.get());
        ruler = std::make_unique<CTimeLine>();
        ruler->resize(kWidth, CTimeLine::kHeight);
        ruler->OnInitialUpdate(doc.get());
    }
    void TearDown() override
    {
        ruler.reset();
        strip.reset();
        active.reset();
    }

    std::unique_ptr<CScopedRegistration<CStrovanderDoc>> active;
    std::unique_ptr<CStrovanderView> strip;
    std::unique_ptr<CTimeLine> ruler;
};
