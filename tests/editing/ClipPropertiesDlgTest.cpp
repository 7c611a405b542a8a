// The five clip property dialogs offscreen, opened by the tracks view's "Properties...": what each
// shows, how its fields hold while typed, and what OK and Cancel leave. The pane is 1,001 pixels
// over [0, 10,000] ms, frames are 40 ms.
#include "tests/editing/TracksFixture.h"
#include "tests/editing/ModalDialogs.h"

#include "editing/AudioClipPropertiesDlg.h"
#include "editing/ImageClipPropertiesDlg.h"
#include "editing/MovableTitleClipPropertiesDlg.h"
#include "editing/SlideShowClipPropertiesDlg.h"
#include "editing/TimeCodeEdit.h"
#include "editing/TracksView.h"
#include "editing/VideoClipPropertiesDlg.h"
#include "model/commands/CommandIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

#include <functional>
#include <type_traits>

namespace {

constexpr quint32 kMovieVideo = 0x10002;
constexpr quint32 kMovieAudio = 0x10004;
constexpr quint32 kStill = 0x2;

// The item texts are collected in order, so a whole combo can be compared with one QStringList.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Expected field texts go through the same FormatTimeText the edits use, so the tests do not
// depend on the time format.
QString Time(double ms) { return FormatTimeText(ms); }

// Lanes of 48 pixels: video, audio, slide show, moving title.
class ClipPropertiesDlgTest : public TracksFixture
{
public:
    // The clips, in ms: the video lane has the linked picture at 1000–3000, a still at 7000–8000
    // and another at 9000–9500. The audio lane has the sound at 1000–3000 and a clip at 6000–7000.
    // The slide lane has clips at 1000–3000 and 6000–7000, and the title lane one at 2000–4000.
    void SetUp() override
    {
        TracksFixture::SetUp();
        video = AddTrack(CTrack::kVideo);
        audio = AddTrack(CTrack::kAudio);
        slides = AddTrack(CTrack::kSlideTitle);
        titles = AddTrack(CTrack::kMovingTitle);
        // The moving title dialog shows these track values: speed 2.0 as "100.00 pixel / second",
        // direction 3 as "To Down" and precision 1 as "Low Precision".
        titles->m_dSpeed = 2.0;
        titles->m_nDirection = 3;
        titles->m_nPrecision = 1;
        movie = AddSource(QStringLiteral("/media/takes/scene.avi"), 0x10006, 10000.0);
        picture = AddClip(video, 1000, 2000, kMovieVideo, 0, 10000, movie);
        sound = AddClip(audio, 1000, 2000, kMovieAudio, 0, 10000, movie);
        picture->LinkWith(sound);
        AddClip(audio, 6000, 1000, kMovieAudio);
        still = AddClip(video, 7000, 1000, kStill);
        AddClip(video, 9000, 500, kStill);
        slide = AddClip(slides, 1000, 2000, kStill);
        AddClip(slides, 6000, 1000, kStill);
        title = AddClip(titles, 2000, 2000, kStill);
        // The view is made only after every clip exists, so OnInitialUpdate sees the full
        // document. LayoutLanes gives the lanes their pixel positions, which the context menu test
        // uses to hit a clip.
        view = std::make_unique<CTracksView>();
        view->resize(kWidth, 200);
        view->OnInitialUpdate(doc.get());
        view->show();
        view->LayoutLanes();
    }
    void TearDown() override { view.reset(); }

    // Opens the clip's dialog with an answer; true when the dialog came.
    template <class Dialog>
    bool Open(CFilm& clip, std::function<void(Dialog&)> answer, bool* applied = nullptr)
    {
        // The answer is registered before OnClipProperties runs the dialog modally; otherwise
        // nothing would close the dialog and the call would not return. seen reports whether a
        // dialog of this type actually came up. applied gets the view's own result, which is
        // whether the clip was changed.
        bool seen = false;
        AnswerNextDialog<Dialog>(answer, &seen);
        const bool result = view->OnClipProperties(clip);
        if (applied)
            *applied = result;
        return seen;
    }

    CTrack* video = nullptr;
    CTrack* audio = nullptr;
    CTrack* slides = nullptr;
    CTrack* titles = nullptr;
    CSrc* movie = nullptr;
    CFilm* picture = nullptr;
    CFilm* sound = nullptr;
    CFilm* still = nullptr;
    CFilm* slide = nullptr;
    CFilm* title = nullptr;
    std::unique_ptr<CTracksView> view;
};

TEST_F(ClipPropertiesDlgTest, TheAudioDialogShowsTheClipAndHoldsItsFieldsWhileTyped)
{
    sound->m_strName = QStringLiteral("dialogue");
    sound->m_dLevel = 0.57;
    sound->m_dFadeIn = 200;
    sound->m_bFadeOutFromTrack = true;
    bool applied = true;
    ASSERT_TRUE(Open<CAudioClipPropertiesDlg>(
        *sound,
        [](CAudioClipPropertiesDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Audio Clip Properties"));
            EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("dialogue"));
            EXPECT_EQ(d.FileLabel()->toolTip(), QStringLiteral("/media/takes/scene.avi"));
            EXPECT_FALSE(d.FileLabel()->text().isEmpty());
            EXPECT_EQ(Items(d.SelectionCombo()), QStringList({QStringLiteral("None"), QStringLiteral("Selected")}));
            EXPECT_EQ(Items(d.LinkCombo()), QStringList({QStringLiteral("Unlinked"), QStringLiteral("Linked")}));
            EXPECT_EQ(d.LinkCombo()->currentIndex(), 1);
            EXPECT_EQ(d.InEdit()->text(), Time(0));
            EXPECT_EQ(d.OutEdit()->text(), Time(2000));
            EXPECT_EQ(d.StartEdit()->text(), Time(1000));
            EXPECT_EQ(d.StopEdit()->text(), Time(3000));
            EXPECT_EQ(d.SourceEdit()->text(), Time(10000));
            EXPECT_EQ(d.SizeEdit()->text(), Time(2000));
            for (QLineEdit* readOnly : {d.StopEdit(), d.SourceEdit(), d.SizeEdit()})
                EXPECT_TRUE(readOnly->isReadOnly());
            EXPECT_EQ(d.VolumeSpin()->minimum(), 0) << "a level of 0 is legal";
            EXPECT_EQ(d.VolumeSpin()->maximum(), 100);
            EXPECT_EQ(d.VolumeSpin()->value(), 57) << "0.57 shows as 57";
            EXPECT_TRUE(d.FadeInEdit()->isEnabled());
            EXPECT_FALSE(d.FadeOutEdit()->isEnabled()) << "its fade follows the track";
            EXPECT_TRUE(d.UseTrackFadeOutBox()->isChecked());

            d.StartEdit()->SetTimeText(Time(8000));
            // The next audio clip starts at 6000 ms and the sound is 2000 ms long. A typed start
            // of 8000 therefore becomes 6000 − 2000 = 4000, with Stop 6000.
            EXPECT_EQ(d.StartEdit()->text(), Time(4000)) << "a Start past the next clip gives next start - Size";
            EXPECT_EQ(d.StopEdit()->text(), Time(6000));
            d.OutEdit()->SetTimeText(Time(20000));
            EXPECT_EQ(d.OutEdit()->text(), Time(2000)) << "held at the next clip, whatever the source allows";
            // Raising In from 0 to 500 shortens the clip to 2000 − 500 = 1500. Stop stays at 6000,
            // so Start moves to 6000 − 1500 = 4500.
            d.InEdit()->SetTimeText(Time(500));
            EXPECT_EQ(d.StartEdit()->text(), Time(4500)) << "the stop stays where it is";
            EXPECT_EQ(d.SizeEdit()->text(), Time(1500));
            d.UseTrackFadeInBox()->click();
            EXPECT_FALSE(d.FadeInEdit()->isEnabled());
            EXPECT_TRUE(d.UseTrackFadeInBox()->isChecked());
            d.UseTrackFadeInBox()->click();
            EXPECT_TRUE(d.FadeInEdit()->isEnabled());
            // The volume is changed before Cancel, so the level check below also shows that a
            // cancelled volume change is dropped.
            d.VolumeSpin()->setValue(10);
            d.reject();
        },
        &applied));
    EXPECT_FALSE(applied);
    EXPECT_DOUBLE_EQ(sound->m_dStart, 1000) << "Cancel leaves the clip";
    EXPECT_DOUBLE_EQ(sound->m_dLevel, 0.57);
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(Open<CAudioClipPropertiesDlg>(
        *sound,
        [](CAudioClipPropertiesDlg& d) {
            // 3010 ms is not on a 40 ms frame. OK stores 3000, which is 75 frames.
            d.StartEdit()->SetTimeText(QStringLiteral("00:00:03:010"));
            d.NameEdit()->setText(QStringLiteral("voice"));
            d.accept();
        },
        &applied));
    EXPECT_TRUE(applied);
    EXPECT_DOUBLE_EQ(sound->m_dStart, 3000) << "snapped to a frame";
    EXPECT_DOUBLE_EQ(sound->m_dLevel, 0.57) << "a volume left alone keeps the level";
    EXPECT_EQ(sound->m_strName, QStringLiteral("voice"));
    EXPECT_DOUBLE_EQ(picture->m_dStart, 3000) << "the linked picture follows";
    EXPECT_TRUE(TracksAreSound(doc->m_state));
    // Applying the dialog leaves the undo count at 0.
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(Open<CAudioClipPropertiesDlg>(*sound, [](CAudioClipPropertiesDlg& d) {
        d.VolumeSpin()->setValue(0);
        d.accept();
    }));
    EXPECT_DOUBLE_EQ(sound->m_dLevel, 0.0) << "volume 0 gives level 0";
}

TEST_F(ClipPropertiesDlgTest, TheVideoDialogCanUnlinkItsClip)
{
    ASSERT_TRUE(Open<CVideoClipPropertiesDlg>(*picture, [](CVideoClipPropertiesDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Video Clip Properties"));
        EXPECT_EQ(d.FadeInEdit(), nullptr);
        EXPECT_EQ(d.VolumeSpin(), nullptr);
        // With the link set to "Unlinked", OK breaks the link. Only the picture moves to 3000, and
        // the sound stays at 1000.
        d.LinkCombo()->setCurrentIndex(0);
        d.StartEdit()->SetTimeText(Time(3000));
        d.accept();
    }));
    EXPECT_DOUBLE_EQ(picture->m_dStart, 3000);
    EXPECT_FALSE(picture->IsLinkedWith(sound));
    EXPECT_DOUBLE_EQ(sound->m_dStart, 1000) << "the former partner keeps its own position";

    ASSERT_TRUE(Open<CVideoClipPropertiesDlg>(*picture, [](CVideoClipPropertiesDlg& d) {
        // Once the clips are unlinked, the link combo offers only "Unlinked".
        EXPECT_EQ(Items(d.LinkCombo()), QStringList({QStringLiteral("Unlinked")}));
        d.reject();
    }));
}

// The picture may go to 5 s on its own track, but its sound meets a clip at 6 s: while "Linked" the
// fields stop there, and OK puts both clips where the fields show them.
TEST_F(ClipPropertiesDlgTest, ALinkedClipsFieldsKeepClearOfItsPartnersNeighbours)
{
    ASSERT_TRUE(Open<CVideoClipPropertiesDlg>(*picture, [](CVideoClipPropertiesDlg& d) {
        d.StartEdit()->SetTimeText(Time(4500));
        // While linked, the sound's lane bounds the fields: its next clip at 6000 minus the 2000
        // ms length gives 4000. Unlinked, the picture's own next clip is the still at 7000, so the
        // limit is 5000 and 4500 stands.
        EXPECT_EQ(d.StartEdit()->text(), Time(4000)) << "the sound's next clip starts at 6 s";
        EXPECT_EQ(d.StopEdit()->text(), Time(6000));
        d.LinkCombo()->setCurrentIndex(0);
        d.StartEdit()->SetTimeText(Time(4500));
        EXPECT_EQ(d.StartEdit()->text(), Time(4500)) << "unlinked, only the picture's own track bounds it";
        d.LinkCombo()->setCurrentIndex(1);
        EXPECT_EQ(d.StartEdit()->text(), Time(4000)) << "linked again, back within the sound's room";
        EXPECT_EQ(d.StopEdit()->text(), Time(6000));
        EXPECT_EQ(d.SizeEdit()->text(), Time(2000));
        d.accept();
    }));
    for (const CFilm* clip : {picture, sound}) {
        EXPECT_DOUBLE_EQ(clip->m_dStart, 4000) << "where the fields showed it";
        EXPECT_DOUBLE_EQ(clip->m_dDuration, 2000) << "no part of it lost";
    }
    EXPECT_TRUE(picture->IsLinkedWith(sound));
    EXPECT_TRUE(TracksAreSound(doc->m_state));
}

TEST_F(ClipPropertiesDlgTest, TheTitleAndImageDialogs)
{
    struct Case
    {
        const char* name;
        // The clip is held as a pointer to member because SetUp runs again for each pass. Reading
        // it through this then finds the newly built clip, not one from an earlier document.
        CFilm* ClipPropertiesDlgTest::*clip;
        std::function<bool(ClipPropertiesDlgTest&, CFilm&, std::function<void(CClipPropertiesDlg&)>)> open;
        const char* caption;
        const char* box; // "" for none
        bool checkBox;
        double typedStop;
        double start, duration; // after OK
    };
    // The type_identity tag carries the dialog type into a generic lambda. Each case thus gets one
    // function of the same signature that opens its own dialog type and passes it to the answer as
    // the base CClipPropertiesDlg.
    const auto open = [](auto tag) {
        using Dialog = typename decltype(tag)::type;
        return [](ClipPropertiesDlgTest& test, CFilm& clip, std::function<void(CClipPropertiesDlg&)> answer) {
            return test.Open<Dialog>(clip, [answer](Dialog& d) { answer(d); });
        };
    };
    // Worked results: the title (2000–4000) with Stop 5500 would start at 3500, which is off the
    // 40 ms grid, so it becomes 3480. The slide with Stop 4000 moves to 2000. With the box
    // checked, Stop 9000 stretches it only up to the next slide at 6000, giving 5000. The still
    // (7000–8000) with Stop 9900 is held before the clip at 9000, so it starts at 8000. In
    // duration mode, Stop 8500 gives 1480 on the frame grid.
    const Case cases[] = {
        {"moving title: Stop moves the whole clip", &ClipPropertiesDlgTest::title,
         open(std::type_identity<CMovableTitleClipPropertiesDlg>{}), "Title Clip Properties (Movable)", "", false,
         5500, 3480, 2000},
        {"slide show: with the box clear Stop moves the clip", &ClipPropertiesDlgTest::slide,
         open(std::type_identity<CSlideShowClipPropertiesDlg>{}), "Title Clip Properties(Slide Show)",
         "Change titles duration", false, 4000, 2000, 2000},
        {"slide show: with it checked Stop changes the duration, up to the next clip",
         &ClipPropertiesDlgTest::slide, open(std::type_identity<CSlideShowClipPropertiesDlg>{}),
         "Title Clip Properties(Slide Show)", "Change titles duration", true, 9000, 1000, 5000},
        {"single image: Stop moves it, held before the next clip", &ClipPropertiesDlgTest::still,
         open(std::type_identity<CImageClipPropertiesDlg>{}), "Video Clip Properties(Single Image)",
         "Change single image duration", false, 9900, 8000, 1000},
        {"single image: duration mode", &ClipPropertiesDlgTest::still, open(std::type_identity<CImageClipPropertiesDlg>{}),
         "Video Clip Properties(Single Image)", "Change single image duration", true, 8500, 7000, 1480},
    };
    for (const Case& c : cases) {
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (ok ? ", OK" : ", Cancel"));
            // Rebuilding the fixture gives every case and both answers the same starting clips and
            // a new view.
            SetUp();
            CFilm& clip = *(this->*c.clip);
            const double start = clip.m_dStart;
            const double duration = clip.m_dDuration;
            ASSERT_TRUE(c.open(*this, clip, [&c, ok](CClipPropertiesDlg& d) {
                EXPECT_EQ(d.windowTitle(), QString::fromLatin1(c.caption));
                // An empty box text marks a dialog that has no duration check box.
                if (*c.box) {
                    ASSERT_NE(d.ChangeDurationBox(), nullptr);
                    EXPECT_EQ(d.ChangeDurationBox()->text(), QString::fromLatin1(c.box));
                    EXPECT_FALSE(d.ChangeDurationBox()->isChecked()) << "opened with the box clear";
                    d.ChangeDurationBox()->setChecked(c.checkBox);
                } else {
                    EXPECT_EQ(d.ChangeDurationBox(), nullptr);
                }
                EXPECT_TRUE(d.SizeEdit()->isReadOnly());
                d.StopTimeEdit()->SetTimeText(Time(c.typedStop));
                ok ? d.accept() : d.reject();
            }));
            EXPECT_DOUBLE_EQ(clip.m_dStart, ok ? c.start : start);
            EXPECT_DOUBLE_EQ(clip.m_dDuration, ok ? c.duration : duration);
            EXPECT_TRUE(TracksAreSound(doc->m_state));
            // Even a clip moved or stretched by these dialogs leaves the project length at 20000
            // ms.
            EXPECT_DOUBLE_EQ(doc->m_dProjectSize, 20000) << "these dialogs never lengthen the project";
        }
    }
}

TEST_F(ClipPropertiesDlgTest, TheMovingTitleDialogShowsItsTracksMotion)
{
    ASSERT_TRUE(Open<CMovableTitleClipPropertiesDlg>(*title, [](CMovableTitleClipPropertiesDlg& d) {
        EXPECT_EQ(d.SpeedLabel()->text(), QStringLiteral("100.00 pixel / second"));
        EXPECT_EQ(d.DirectionLabel()->text(), QStringLiteral("To Down"));
        EXPECT_EQ(d.PrecisionLabel()->text(), QStringLiteral("Low Precision"));
        EXPECT_EQ(d.SizeEdit()->text(), Time(2000));
        d.reject();
    }));
}

TEST_F(ClipPropertiesDlgTest, TheSlideShowFadesAndTheirTrackBoxes)
{
    slide->m_bFadeInFromTrack = true;
    ASSERT_TRUE(Open<CSlideShowClipPropertiesDlg>(*slide, [](CSlideShowClipPropertiesDlg& d) {
        // m_bFadeInFromTrack was set, so the fade-in edit opens disabled.
        EXPECT_FALSE(d.FadeInEdit()->isEnabled());
        EXPECT_TRUE(d.FadeOutEdit()->isEnabled());
        d.FadeOutEdit()->SetTimeText(Time(5000));
        // The clip is 2000 ms long, and the pane gives about 10 ms per pixel. A fade-out of 5000
        // is therefore held at 2000 − 3 × 10 = 1970.
        EXPECT_EQ(d.FadeOutEdit()->text(), Time(1970)) << "three pixels short of the clip";
        d.UseTrackFadeInBox()->click();
        EXPECT_TRUE(d.FadeInEdit()->isEnabled());
        d.accept();
    }));
    EXPECT_DOUBLE_EQ(slide->m_dFadeOut, 1970);
    EXPECT_FALSE(slide->m_bFadeInFromTrack);
}

TEST_F(ClipPropertiesDlgTest, TheViewsNeighbourSearchAndFreeRange)
{
    // Around the still at 7000–8000, the previous video clip is the picture ending at 3000 and the
    // next is the clip at 9000. The free range for its start runs from 3000 to 9000 − 1000 = 8000.
    const ClipRoom::NeighbourClips around = CTracksView::FindNeighbourClips(*still);
    EXPECT_EQ(around.previous, picture);
    ASSERT_NE(around.next, nullptr);
    EXPECT_DOUBLE_EQ(around.next->m_dStart, 9000);
    const ClipRoom::FreeRange range = view->GetFreeRangeAroundClip(*still);
    EXPECT_DOUBLE_EQ(range.lo, 3000);
    EXPECT_DOUBLE_EQ(range.hi, 8000) << "the next clip's start less the duration, before the project's end";
}

TEST_F(ClipPropertiesDlgTest, ALiveClipOpensNoDialog)
{
    // This clip differs from the picture only by the extra bit in its type word. Properties
    // returns false for it and leaves no modal widget open.
    CFilm* live = AddClip(video, 3500, 1000, kMovieVideo | 0x20000);
    EXPECT_FALSE(view->OnClipProperties(*live));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ClipPropertiesDlgTest, TheMenusPropertiesOpensTheDialogOfTheClipUnderIt)
{
    // x is the pixel for 1500 ms. y = 60 falls in the second 48-pixel lane (48–96), which holds
    // the sound at 1000–3000. Building the menu at that point decides which clip the Properties
    // command opens.
    const QPoint onSound(TimeToPixel(1500, Window()), 60);
    ASSERT_NE(view->CreateContextMenu(onSound), nullptr);
    bool seen = false;
    AnswerNextDialog<CAudioClipPropertiesDlg>([](CAudioClipPropertiesDlg& d) { d.reject(); }, &seen);
    view->RunMenuCommand(Cmd::ClipProperties);
    EXPECT_TRUE(seen);
}

TEST_F(ClipPropertiesDlgTest, AStateReplacedWhileTheDialogRunsIsNotWritten)
{
    // The undo entry lets the answer replace the whole state while the dialog is still open. The
    // dialog's clip then belongs to a state that is gone. OK must report nothing applied and must
    // not write the typed 4000 into any clip of the new state.
    doc->PushUndo(4);
    bool applied = true;
    ASSERT_TRUE(Open<CAudioClipPropertiesDlg>(
        *sound,
        [this](CAudioClipPropertiesDlg& d) {
            ASSERT_TRUE(doc->Undo()); // every clip of the state is new
            d.StartEdit()->SetTimeText(Time(4000));
            d.accept();
        },
        &applied));
    EXPECT_FALSE(applied) << "the dialog's clip is forgotten";
    for (const auto& track : doc->m_state.GetTracks()) {
        for (const auto& clip : track->GetClips())
            EXPECT_NE(clip->m_dStart, 4000);
    }
}

} // namespace
