// What "Screen size settings..." may set: the preset of the frame size, the refusals and their texts,
// and what a chosen preset does to the video standard, the zoom steps and the stored "Frame Params".
#include "tests/model/ModelFakes.h"
#include "tests/support/SettingsFixture.h"

#include "model/document/ScreenSizeChoice.h"
#include "model/document/StrovanderDoc.h"
#include "model/project/TimeBase.h"
#include "model/settings/SettingsSections.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// SetUp and TearDown both restore the default video standard, because the tests write the shared
// frame globals (g_nFrameWidth, g_nFrameRate and the rest) and a value left behind would carry
// into the next test.
class ScreenSizeChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { SetDefaultVideoStandard(); }
    void TearDown() override { SetDefaultVideoStandard(); }

    // Puts one clip of duration 1000 on track 2 so that the project holds clips. The ASSERT_NE
    // inside this void helper ends only the helper, not the calling test.
    void AddClip()
    {
        auto clip = std::make_unique<CFilm>();
        clip->m_dDuration = 1000.0;
        ASSERT_NE(doc.m_state.GetTrack(2)->InsertClipSorted(std::move(clip)), nullptr);
    }

    // Declared before doc, so it is constructed before the document and destroyed after it, and it
    // lasts for the document's whole life.
    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|")};
    CStrovanderDoc doc;
};

// The %1 and %2 take width then height through two QString::arg calls, so the expected texts carry
// the real frame size.
const QString kBoardText = QStringLiteral(" There's  VORTANE   on   the  board  with\n output  width / height  :  %1 / %2.\n"
                                          " You can't set screen size.");
const QString kClipsText = QStringLiteral(" There are clips in the project with\n output  width / height  :  %1 / %2.\n"
                                          " You can't set screen size while the project holds clips.");

TEST_F(ScreenSizeChoiceTest, ThePresetIsFoundFromTheFrameSize)
{
    struct Case
    {
        int width, height, preset;
    };
    // Presets are indexes 0..3 and -1 means none. 576 x 720 shows that width and height are not
    // interchangeable, and 704 x 576 shows that one matching dimension is not enough.
    const Case cases[] = {{720, 576, 0}, {768, 576, 1}, {720, 480, 2}, {640, 480, 3},
                          {704, 576, -1}, {576, 720, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(CScreenSizeChoice::FindPreset(c.width, c.height), c.preset);
        // The choice is built after the globals are set, so GetPreset must agree with FindPreset
        // on the current frame size.
        g_nFrameWidth = c.width;
        g_nFrameHeight = c.height;
        EXPECT_EQ(CScreenSizeChoice(false, doc.m_state).GetPreset(), c.preset);
    }
}

TEST_F(ScreenSizeChoiceTest, SettingIsRefusedWithABoardOrWithClips)
{
    struct Case
    {
        const char* name;
        bool board, clips;
        int width, height;
        CScreenSizeChoice::Refusal refusal;
        QString text;
    };
    const Case cases[] = {
        {"no board, no clips", false, false, 720, 576, CScreenSizeChoice::Refusal::None, QString()},
        {"a board", true, false, 720, 576, CScreenSizeChoice::Refusal::BoardPresent, kBoardText.arg(720).arg(576)},
        {"a board and clips", true, true, 640, 480, CScreenSizeChoice::Refusal::BoardPresent,
         kBoardText.arg(640).arg(480)},
        // Without a board the text says why the size cannot change, not that there is a board.
        {"clips without a board", false, true, 768, 576, CScreenSizeChoice::Refusal::ProjectHasClips,
         kClipsText.arg(768).arg(576)},
        // The size shown is the real one, also when it is none of the presets.
        {"a board with a size of no preset", true, false, 704, 576, CScreenSizeChoice::Refusal::BoardPresent,
         kBoardText.arg(704).arg(576)},
        {"clips with a size of no preset", false, true, 704, 576, CScreenSizeChoice::Refusal::ProjectHasClips,
         kClipsText.arg(704).arg(576)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every track is emptied first, or a clip added for an earlier case would still make the
        // project count as holding clips.
        for (const auto& track : doc.m_state.GetTracks())
            track->DeleteAllClips();
        if (c.clips)
            AddClip();
        g_nFrameWidth = c.width;
        g_nFrameHeight = c.height;
        const CScreenSizeChoice choice(c.board, doc.m_state);
        EXPECT_EQ(choice.GetRefusal(), c.refusal);
        // The case with a board and clips expects BoardPresent, so the board is judged before the
        // clips. CanSet holds exactly when the refusal is None.
        EXPECT_EQ(choice.CanSet(), c.refusal == CScreenSizeChoice::Refusal::None);
        EXPECT_EQ(choice.GetRefusalText(), c.text);
    }
}

TEST_F(ScreenSizeChoiceTest, AChosenPresetBecomesTheVideoStandard)
{
    struct Case
    {
        const char* name;
        bool board, clips;
        int chosen;
        bool applied;
        int width, height, rate;
        double delta, delay;
    };
    const Case cases[] = {
        {"720 x 480 NTSC", false, false, 2, true, 720, 480, 29970, 33.0, 330.0},
        {"640 x 480 NTSC", false, false, 3, true, 640, 480, 29970, 33.0, 330.0},
        {"768 x 576 PAL", false, false, 1, true, 768, 576, 25000, 40.0, 400.0},
        {"the same preset again", false, false, 0, true, 720, 576, 25000, 40.0, 400.0},
        {"no preset chosen", false, false, -1, false, 720, 576, 25000, 40.0, 400.0},
        {"a preset out of range", false, false, 4, false, 720, 576, 25000, 40.0, 400.0},
        {"a board", true, false, 2, false, 720, 576, 25000, 40.0, 400.0},
        {"clips", false, true, 2, false, 720, 576, 25000, 40.0, 400.0},
    };
    // The frames display mode is used because, as the zoom check below shows, its zoom steps are
    // built from the frame duration.
    doc.m_nTimeDisplayMode = CStrovanderDoc::kTimeFrames;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the standard and rebuilding the zoom table puts the first step back at the PAL
        // 40.0 before each Apply.
        SetDefaultVideoStandard();
        doc.BuildZoomScaleTable();
        for (const auto& track : doc.m_state.GetTracks())
            track->DeleteAllClips();
        if (c.clips)
            AddClip();
        // A new spy per case counts only this case's Apply, so a success must emit exactly one
        // repaint and a refusal none.
        QSignalSpy repaints(&doc, &CStrovanderDoc::repaintRequested);
        const CScreenSizeChoice choice(c.board, doc.m_state);
        EXPECT_EQ(choice.Apply(doc, c.chosen), c.applied);
        EXPECT_EQ(g_nFrameWidth, c.width);
        EXPECT_EQ(g_nFrameHeight, c.height);
        EXPECT_EQ(g_nFrameRate, c.rate);
        EXPECT_EQ(g_dFrameDelta, c.delta);
        EXPECT_EQ(g_dStartDelay, c.delay);
        // The frame modes' zoom steps follow the frame duration.
        ASSERT_FALSE(doc.m_zoomSteps.empty());
        EXPECT_EQ(doc.m_zoomSteps.front(), c.applied ? c.delta : 40.0);
        ASSERT_EQ(repaints.count(), c.applied ? 1 : 0);
        if (c.applied)
            EXPECT_EQ(repaints.at(0).at(0).toInt(), 14) << "ruler, overview and tracks view";
    }
}

TEST_F(ScreenSizeChoiceTest, TheChosenStandardIsStoredAsFrameParams)
{
    // The settings store starts empty. Reopening it and then restoring the PAL defaults means the
    // NTSC values checked afterwards can only come from LoadFrameParams. The final reset leaves
    // the store empty for later tests.
    ResetSettingsStore();
    g_bFirstRun = false;
    ASSERT_TRUE(CScreenSizeChoice(false, doc.m_state).Apply(doc, 3));
    SaveFrameParams();
    ReopenSettingsStore();
    SetDefaultVideoStandard();
    ASSERT_TRUE(LoadFrameParams());
    EXPECT_EQ(g_nFrameWidth, 640);
    EXPECT_EQ(g_nFrameHeight, 480);
    EXPECT_EQ(g_nFrameRate, 29970);
    EXPECT_EQ(g_dFrameDelta, 33.0);
    EXPECT_EQ(g_dStartDelay, 330.0);
    ResetSettingsStore();
}

} // namespace
