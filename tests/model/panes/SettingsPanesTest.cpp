// What the panes show after the Settings sheet was applied: the Project Viewer bar, the two scroll
// bars, the lanes of the tracks view, and the file viewer's refresh.
#include "tests/model/ModelFakes.h"

#include "model/document/GeneralPageModel.h"
#include "model/document/ProjectPageModel.h"
#include "model/panes/DocumentPanes.h"
#include "model/panes/SettingsPanes.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/TimeBase.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Records the work-area labels, the visible range and the bar height it is given. Each value
// starts at -1, which shows a call that never came.
class CFakeProjectViewer : public IProjectViewerBar
{
public:
    void SetWorkAreaLabels(const QString& s, const QString& e) override
    {
        start = s;
        stop = e;
    }
    void SetVisibleRange(double s, double e) override
    {
        rangeStart = s;
        rangeStop = e;
    }
    void SetBarHeight(int pixels) override { height = pixels; }

    QString start, stop;
    double rangeStart = -1.0, rangeStop = -1.0;
    int height = -1;
};

// Keeps the range, page and position it is set to, each -1 until set; Scroll is ignored.
class CFakeScrollBar : public IScrollBarPane
{
public:
    void SetScrollRange(int lo, int hi) override
    {
        minimum = lo;
        maximum = hi;
    }
    void SetScrollPage(int p) override { page = p; }
    void SetScrollPosition(int p) override { position = p; }
    void Scroll(int) override {}

    int minimum = -1, maximum = -1, page = -1, position = -1;
};

// Reports a fixed client height of 150 for the tracks view and records the track count of any
// resize. It stays empty when no resize is asked for, so "not resized" can be told apart from
// every count.
class CFakeFrame : public IFrameServices
{
public:
    int TracksViewClientHeight() const override { return clientHeight; }
    void ResizeProjectViewerBar(int trackCount) override { resizedFor = trackCount; }

    int clientHeight = 150;
    std::optional<int> resizedFor;
};

// Counts the file viewer refreshes; the other two calls do nothing.
class CFakeClipCollection : public IClipCollectionPane
{
public:
    void SetFilterLabel(const QString&) override {}
    void RefillClipList() override {}
    void RefreshFileViewer() override { ++refreshes; }

    int refreshes = 0;
};

// The default track set (heights 24, 96, 96, 48, 96, 48), every pane a stand-in, the tracks view
// 150 pixels high.
class SettingsPanesTest : public ::testing::Test
{
protected:
    // The initializer list runs before the body, so every pane is registered before the video
    // standard is set and the document is connected to the panes.
    SettingsPanesTest()
        : m_docRegistration(registry().activeDoc, &doc), m_viewer(registry().projectViewer, &viewer),
          m_navigation(registry().navigationScrollBar, &navigation),
          m_headers(registry().trackHeadersScrollBar, &headers), m_frame(registry().frame, &frame),
          m_collection(registry().clipCollection, &collection), m_tracksView(registry().tracksView, &tracksView)
    {
        SetDefaultVideoStandard();
        ConnectDocumentToPanes(doc);
    }
    static CViewRegistry& registry() { return CViewRegistry::Instance(); }

    // The page filled from the document, with an audio count, through OK and applied; then the panes.
    void ApplyProjectPage(int audioCount, const QString& start, const QString& stop)
    {
        CProjectPageModel page;
        page.Fill(doc);
        // The page is given the audio count less one. An ASSERT in this void helper ends only the
        // helper when it fails; the calling test goes on.
        ASSERT_TRUE(page.CheckTrackCountChange(CProjectPageModel::ClassAudio, audioCount - 1));
        page.m_strWorkAreaStart = start;
        page.m_strWorkAreaStop = stop;
        page.OnOK(0);
        // Apply returns its result, and ShowAppliedProjectPage updates the panes from that result
        // together with the document.
        ShowAppliedProjectPage(doc, page.Apply(doc, nullptr));
    }

    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|")};
    CStrovanderDoc doc;
    CFakeProjectViewer viewer;
    CFakeScrollBar navigation, headers;
    CFakeFrame frame;
    CFakeClipCollection collection;
    CRepaintCounter tracksView;

private:
    CScopedRegistration<CStrovanderDoc> m_docRegistration;
    CScopedRegistration<IProjectViewerBar> m_viewer;
    CScopedRegistration<IScrollBarPane> m_navigation;
    CScopedRegistration<IScrollBarPane> m_headers;
    CScopedRegistration<IFrameServices> m_frame;
    CScopedRegistration<IClipCollectionPane> m_collection;
    CScopedRegistration<IRepaintable> m_tracksView;
};

TEST_F(SettingsPanesTest, TheWorkAreaReachesTheProjectViewerAndTheScrollBar)
{
    ApplyProjectPage(2, QStringLiteral("00:00:01:500"), QStringLiteral("00:00:04:000"));
    // "00:00:01:500" is read as 1,500 ms and shown back as the label "1:500".
    EXPECT_EQ(viewer.rangeStart, 1500.0);
    EXPECT_EQ(viewer.rangeStop, 4000.0);
    EXPECT_EQ(viewer.start, QStringLiteral("1:500"));
    EXPECT_EQ(viewer.stop, QStringLiteral("4:000"));
    EXPECT_EQ(navigation.minimum, 0);
    EXPECT_EQ(navigation.maximum, 20000);
    // The page is the length of the work area, 4,000 - 1,500 = 2,500, and the position is its
    // start.
    EXPECT_EQ(navigation.page, 2500);
    EXPECT_EQ(navigation.position, 1500);
    // The zoom history is built around the new range.
    ASSERT_GE(doc.m_nZoomIndex, 0);
    ASSERT_LT(doc.m_nZoomIndex, int(doc.m_zoomHistory.size()));
    EXPECT_EQ(doc.m_zoomHistory[size_t(doc.m_nZoomIndex)].start, 1500.0);
    EXPECT_EQ(doc.m_zoomHistory[size_t(doc.m_nZoomIndex)].end, 4000.0);
    EXPECT_GT(tracksView.count, 0) << "every pane is repainted";
}

TEST_F(SettingsPanesTest, TheProjectViewerIsResizedOnlyWhenTheTrackCountChanged)
{
    struct Case
    {
        const char* name;
        int audioCount;
        std::optional<int> resizedFor;
        int headersMaximum;
    };
    // The default set has two audio tracks out of six. Asking for four audio tracks gives 8 tracks
    // and asking for one gives 5, and the header range ends at the track count less one.
    const Case cases[] = {
        {"same count", 2, std::nullopt, 5},
        {"two more audio tracks", 4, 8, 7},
        {"one audio track fewer", 1, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the default tracks with no recorded resize, so no case sees
        // the changes made by the one before it.
        doc.m_state.CreateDefaultTracks();
        frame.resizedFor.reset();
        ApplyProjectPage(c.audioCount, QStringLiteral("00:00:11:000"), QStringLiteral("00:00:14:000"));
        EXPECT_EQ(frame.resizedFor, c.resizedFor);
        EXPECT_EQ(headers.minimum, 0);
        EXPECT_EQ(headers.maximum, c.headersMaximum) << "one scroll step per shown track";
    }
}

TEST_F(SettingsPanesTest, LanesAreLaidOutFromAFirstVisibleTrackThatStillExists)
{
    // The tracks view showed the last track as its first row; the track before it goes.
    doc.m_nFirstVisibleTrack = 5;
    // Lane bounds start at -1, so the checks below show that the layout set them.
    for (const auto& track : doc.m_state.GetTracks())
        track->m_nLaneTop = track->m_nLaneBottom = -1;
    ApplyProjectPage(1, QStringLiteral("00:00:11:000"), QStringLiteral("00:00:14:000"));

    ASSERT_EQ(doc.m_state.GetTrackCount(), 5);
    // Track 5 no longer exists once an audio track goes, so the first visible track falls to 4,
    // the last one left, and the header bar's position follows it.
    EXPECT_EQ(doc.m_nFirstVisibleTrack, 4);
    EXPECT_EQ(headers.position, 4);
    const CTrack* first = doc.m_state.GetTrack(4);
    EXPECT_EQ(first->m_nLaneTop, 0) << "the first row of the view has a lane";
    EXPECT_EQ(first->m_nLaneBottom, first->GetHeight());
}

TEST_F(SettingsPanesTest, TheGeneralPageRefreshesTheFileViewer)
{
    CGeneralPageModel page;
    page.Fill(doc);
    page.OnOK(page.m_nUndoDepth, -1, 2);
    page.Apply(doc);
    ShowAppliedGeneralPage();
    EXPECT_EQ(collection.refreshes, 1);
    EXPECT_EQ(doc.m_nDirViewFilterIndex, 2);
    EXPECT_GT(tracksView.count, 0);
}

} // namespace
