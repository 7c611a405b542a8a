// The General page's rules without its widgets: filling, the duration clamps while typing, OK, and
// what applying does to the document, the default durations and the stored settings.
#include "tests/model/ModelFakes.h"
#include "tests/support/SettingsFixture.h"

#include "model/document/GeneralPageModel.h"
#include "model/document/RegistryDocumentSettings.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/ClipDurations.h"
#include "model/project/TimeBase.h"
#include "model/settings/SettingsSections.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Page = CGeneralPageModel;

class GeneralPageModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }
    void TearDown() override
    {
        SetDefaultVideoStandard();
        SetDefaultClipDurations();
    }
    Page Filled()
    {
        Page page;
        page.Fill(doc);
        return page;
    }

    // The picture override is an alternating description and pattern list, and its descriptions
    // appear in the page's filter list between the Wave and All files entries.
    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|JPEG(*.jpg;*.jpeg)|*.jpg;*.jpeg|")};
    CStrovanderDoc doc;
};

// Durations are milliseconds written as hours:minutes:seconds:milliseconds, so 61000 reads
// 00:01:01:000 and 8040 reads 00:00:08:040.
TEST_F(GeneralPageModelTest, FillTakesTheDocumentsSettings)
{
    doc.SetUndoDepthSetting(25);
    doc.m_dProjectSize = 90000.0;
    doc.m_bKestrineCompatible = true;
    doc.m_bPickRedLine = true;
    doc.m_nPlaybackStartType = 0;
    doc.m_nDirViewFilterIndex = 2;
    g_dStillImageDuration = 3000.0;
    g_dLiveDuration = 61000.0;
    g_dSlideShowDuration = 8040.0;

    const Page page = Filled();
    EXPECT_EQ(page.m_nUndoDepth, 25);
    EXPECT_EQ(page.m_strStillImageDuration, QStringLiteral("00:00:03:000"));
    EXPECT_EQ(page.m_strLiveDuration, QStringLiteral("00:01:01:000"));
    EXPECT_EQ(page.m_strSlideShowDuration, QStringLiteral("00:00:08:040"));
    // The project size becomes the page's maximum duration, the upper bound the duration handlers
    // clamp to.
    EXPECT_EQ(page.m_dMaxDuration, 90000.0);
    EXPECT_TRUE(page.m_bKestrineCompatible);
    EXPECT_TRUE(page.m_bPickRedLine);
    // A document playback start type of 0 fills as kStartAfterKey, which matches the first entry
    // of PlaybackStartTexts.
    EXPECT_EQ(page.m_nPlaybackStart, Page::kStartAfterKey);
    EXPECT_EQ(page.m_nFilterIndex, 2);
    // Every description of the alternating description and pattern list.
    EXPECT_EQ(page.m_filterDescriptions,
              (QStringList{QStringLiteral("AVI files(*.AVI)"), QStringLiteral("Wave files(*.WAV)"),
                           QStringLiteral("Bitmaps(*.bmp)"), QStringLiteral("JPEG(*.jpg;*.jpeg)"),
                           QStringLiteral("All files(*.*)")}));
    EXPECT_EQ(Page::PlaybackStartTexts(),
              (QStringList{QStringLiteral("after keyboard event"), QStringLiteral("immediately")}));
}

// Every case runs against each of the three duration fields, and each field goes through its own
// change handler.
TEST_F(GeneralPageModelTest, TypedDurationsStayBetweenOneFrameAndTheProjectSize)
{
    struct Case
    {
        const char* name;
        int frameRate;
        const char* typed;
        const char* want;
    };
    // Project size 20 s.
    const Case cases[] = {
        {"inside", 25000, "00:00:05:500", "00:00:05:500"},
        {"0 becomes one frame", 25000, "00:00:00:000", "00:00:00:040"},
        {"exactly one frame is written as one frame", 25000, "00:00:00:040", "00:00:00:040"},
        {"0 at 29.97 frames/s", 29970, "00:00:00:000", "00:00:00:033"},
        {"beyond the project size", 25000, "00:00:30:000", "00:00:20:000"},
        {"the project size itself", 25000, "00:00:20:000", "00:00:20:000"},
    };
    using Handler = void (Page::*)();
    // Pairs each text member with its change handler, so the same cases drive all three fields
    // through member and member-function pointers.
    const std::pair<QString Page::*, Handler> fields[] = {
        {&Page::m_strStillImageDuration, &Page::OnChangeStillImageDuration},
        {&Page::m_strLiveDuration, &Page::OnChangeLiveDuration},
        {&Page::m_strSlideShowDuration, &Page::OnChangeSlideShowDuration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame rate is in thousandths of a frame per second: 25000 gives a 40 ms frame and
        // 29970 a 33 ms frame, the smallest value a typed duration can take.
        SetVideoStandardFromRate(720, 576, c.frameRate);
        for (const auto& [member, handler] : fields) {
            // A fresh page per field lets the copy below show that only the edited field moved.
            Page page = Filled();
            const Page before = page;
            page.*member = QLatin1String(c.typed);
            (page.*handler)();
            EXPECT_EQ((page.*member).toStdString(), c.want);
            // The other two are left alone.
            for (const auto& [other, unused] : fields) {
                if (other != member)
                    EXPECT_EQ(page.*other, before.*other);
            }
        }
    }
}

// At apply time each duration is cut down to a whole number of frames, for example 1019 ms at 40
// ms a frame is 25 frames, or 1000 ms, and 1000 ms at 33 ms a frame is 30 frames, or 990 ms.
TEST_F(GeneralPageModelTest, AppliedDurationsAreSnappedDownToWholeFrames)
{
    struct Case
    {
        const char* name;
        int frameRate;
        const char* text;
        double want;
    };
    const Case cases[] = {
        {"1000 ms at 33 ms a frame", 29970, "00:00:01:000", 990.0},
        {"1019 ms at 40 ms a frame", 25000, "00:00:01:019", 1000.0},
        {"whole frames stay", 25000, "00:00:05:000", 5000.0},
        // A stored duration that was never typed over is not clamped while typing.
        {"a stored duration below one frame", 25000, "00:00:00:010", 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVideoStandardFromRate(720, 576, c.frameRate);
        Page page = Filled();
        page.m_strStillImageDuration = page.m_strLiveDuration = page.m_strSlideShowDuration = QLatin1String(c.text);
        // The current undo depth keeps the history, and -1 for the playback and filter choices
        // keeps the document's values.
        page.OnOK(page.m_nUndoDepth, -1, -1);
        page.Apply(doc);
        EXPECT_EQ(g_dStillImageDuration, c.want);
        EXPECT_EQ(g_dLiveDuration, c.want);
        EXPECT_EQ(g_dSlideShowDuration, c.want);
    }
}

// The undo spin value, the playback and filter list choices and the page edits go through OnOK and
// Apply, and each case checks the document and whether it was marked modified.
TEST_F(GeneralPageModelTest, AppliedValuesReachTheDocument)
{
    struct Case
    {
        const char* name;
        int undoSpin, playbackSelection, filterSelection;
        std::function<void(Page&)> edit;
        std::function<void(const CStrovanderDoc&)> expect;
        bool modified;
    };
    // The spin value 0x10032 has 0x0032, or 50, in its low 16 bits, and 50 becomes the undo depth.
    const Case cases[] = {
        {"nothing changed", 100, 1, 0, [](Page&) {},
         [](const CStrovanderDoc& d) {
             EXPECT_EQ(d.GetUndoDepth(), 100);
             EXPECT_TRUE(d.CanUndo()) << "the same depth keeps the history";
         },
         false},
        {"a new undo depth clears the history", 40, 1, 0, [](Page&) {},
         [](const CStrovanderDoc& d) {
             EXPECT_EQ(d.GetUndoDepth(), 40);
             EXPECT_EQ(d.GetUndoManager().GetDepth(), 40);
             EXPECT_FALSE(d.CanUndo());
         },
         true},
        {"the undo depth is the spin position's low 16 bits", 0x10032, 1, 0, [](Page&) {},
         [](const CStrovanderDoc& d) { EXPECT_EQ(d.GetUndoDepth(), 50); }, true},
        {"playback start after a key", 100, 0, 0, [](Page&) {},
         [](const CStrovanderDoc& d) { EXPECT_EQ(d.m_nPlaybackStartType, 0); }, true},
        {"no playback start chosen keeps it", 100, -1, 0, [](Page&) {},
         [](const CStrovanderDoc& d) { EXPECT_EQ(d.m_nPlaybackStartType, 1); }, false},
        {"pick the time mark", 100, 1, 0, [](Page& p) { p.m_bPickRedLine = true; },
         [](const CStrovanderDoc& d) { EXPECT_TRUE(d.m_bPickRedLine); }, true},
        {"file viewer filter", 100, 1, 3, [](Page&) {},
         [](const CStrovanderDoc& d) { EXPECT_EQ(d.m_nDirViewFilterIndex, 3); }, true},
        {"no filter chosen keeps it", 100, 1, -1, [](Page&) {},
         [](const CStrovanderDoc& d) { EXPECT_EQ(d.m_nDirViewFilterIndex, 0); }, false},
        // The box is never enabled: the flag goes back as it came, and the file does not keep it.
        {"the compatibility flag is kept", 100, 1, 0, [](Page& p) { p.m_bKestrineCompatible = true; },
         [](const CStrovanderDoc& d) { EXPECT_TRUE(d.m_bKestrineCompatible); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is shared by all cases, so it is reset each time to depth 100, playback
        // type 1, both flags off and filter 0.
        doc.ChangeUndoDepth(100);
        doc.m_nPlaybackStartType = 1;
        doc.m_bPickRedLine = false;
        doc.m_bKestrineCompatible = false;
        doc.m_nDirViewFilterIndex = 0;
        // One undo step is pushed so the cases can see whether Apply keeps or clears the history.
        doc.PushUndo(UndoAction::DropOnTracks);
        // Clearing the flag means IsModified afterwards reflects only what Apply did.
        doc.SetModifiedFlag(false);
        ASSERT_TRUE(doc.CanUndo());
        QSignalSpy repaints(&doc, &CStrovanderDoc::repaintRequested);

        Page page = Filled();
        c.edit(page);
        page.OnOK(c.undoSpin, c.playbackSelection, c.filterSelection);
        page.Apply(doc);
        c.expect(doc);
        EXPECT_EQ(doc.IsModified(), c.modified);
        // Each Apply asks for exactly one repaint with the argument 30, even when nothing changed.
        ASSERT_EQ(repaints.count(), 1);
        EXPECT_EQ(repaints.at(0).at(0).toInt(), 30);
    }
}

// The settings store is emptied before and after, so these values reach no other test.
TEST_F(GeneralPageModelTest, AppliedSettingsAreStoredForTheNextRun)
{
    ResetSettingsStore();
    g_bFirstRun = false;
    // At 29.97 frames/s the typed 1 s, 2 s and 3 s snap to 30, 60 and 90 frames of 33 ms: 990,
    // 1980 and 2970 ms.
    SetVideoStandardFromRate(720, 480, 29970);
    {
        // The inner scope ends the stored document before the store is reopened.
        CStrovanderDoc stored(std::make_shared<CRegistryDocumentSettings>());
        stored.m_bKestrineCompatible = true;
        Page page;
        page.Fill(stored);
        page.m_strStillImageDuration = QStringLiteral("00:00:01:000");
        page.m_strLiveDuration = QStringLiteral("00:00:02:000");
        page.m_strSlideShowDuration = QStringLiteral("00:00:03:000");
        page.m_bPickRedLine = true;
        page.OnOK(12, 0, 1);
        page.Apply(stored);
    }
    // Resetting the globals means the durations checked afterwards are values read back, not
    // values left over from the apply.
    SetDefaultClipDurations();
    ReopenSettingsStore();
    CStrovanderDoc next(std::make_shared<CRegistryDocumentSettings>());
    EXPECT_EQ(next.GetUndoDepth(), 12);
    EXPECT_EQ(next.m_nPlaybackStartType, 0);
    EXPECT_TRUE(next.m_bPickRedLine);
    // The compatibility flag was set on the document, filled into the page, kept by Apply and
    // stored.
    EXPECT_TRUE(next.m_bKestrineCompatible);
    // The filter index is the selection passed to OnOK.
    EXPECT_EQ(next.m_nDirViewFilterIndex, 1);
    EXPECT_EQ(g_dStillImageDuration, 990.0);
    EXPECT_EQ(g_dLiveDuration, 1980.0);
    EXPECT_EQ(g_dSlideShowDuration, 2970.0);
    ResetSettingsStore();
}

} // namespace
