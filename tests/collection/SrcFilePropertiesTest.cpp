// The Source File Properties dialog offscreen: its texts for generated AVI, WAV and picture files,
// the "Thumbnail >>" toggle with its two widths, the frame scroll bar, and the preview's picture at
// a chosen frame.
#include "collection/ClipList.h"
#include "collection/FrameScrollBar.h"
#include "collection/SrcFilePropertiesDlg.h"
#include "collection/ThumbnailWnd.h"
#include "components/ComponentFactory.h"
#include "components/QelPlayMovie.h"
#include "model/commands/CommandIds.h"
#include "model/project/TimeBase.h"
#include "model/sources/SourceAdding.h"
#include "tests/collection/CollectionFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

using namespace CollectionTest;

// Milliseconds given to every WaitForPreview call below; each call is wrapped in ASSERT_TRUE, so
// running out of time ends that test at once instead of leaving it waiting.
constexpr int kWaitMs = 20000; // a wait that needs this long has failed anyway

// Reduces one pixel of a grabbed preview to the red, green and blue triple that the MediaFixtures
// colour helpers take, dropping alpha; the callers pass points inside the 128 by 96 preview, as
// QImage::pixel needs a point inside the image.
MediaFixtures::Rgb PixelOf(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// A movie player whose video the components cannot decode.
class CUndecodableMovie : public IQelPlayMovie
{
public:
    // Accepts any path without touching the disk, so the dialog can get as far as asking for the
    // movie's info.
    HRESULT OpenFile(const QString&) override { return S_OK; }
    // Describes a 64 by 48, one-second, 25 frames per second video with no audio; each out-pointer
    // is checked before it is written, so a caller may pass null for the values it skips.
    HRESULT GetMovieInfo(int, int* flags, int* width, int* height, double* videoS, double* fps, double* audioS,
                         double* rate) override
    {
        if (flags)
            *flags = 0;
        if (width)
            *width = 64;
        if (height)
            *height = 48;
        if (videoS)
            *videoS = 1.0;
        if (fps)
            *fps = 25.0;
        if (audioS)
            *audioS = 0.0;
        if (rate)
            *rate = 0.0;
        return S_OK;
    }
    // Both frame copies fail with E_NOTIMPL; the last dialog test expects such a movie to give
    // PreviewNone and a disabled thumbnail button while its info texts still come from
    // GetMovieInfo.
    HRESULT CopyToJPEGImage(IQelPlayJPEGImage*, double) override { return E_NOTIMPL; }
    HRESULT CopyToYCrCbImage(IQelPlayYCrCbImage*, double) override { return E_NOTIMPL; }
};

// Builds on CollectionFixture for the document, the recorded UI messages and the generated media,
// and adds helpers that find dialog children by object name.
class SrcFilePropertiesTest : public CollectionFixture
{
protected:
    // A null source is reported as a failure that names the path, but it is still returned, so
    // callers that go on to use it put ASSERT_TRUE after the call.
    CSrc* Added(const QString& path)
    {
        CSrc* source = AddSourceFile(*doc, path);
        EXPECT_TRUE(source) << path.toStdString();
        return source;
    }
    static QString Text(const QDialog& dialog, const char* name)
    {
        const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Returns null when no such button exists; the tests call its members directly, so the button
    // must be there.
    static QPushButton* ThumbnailButton(const QDialog& dialog)
    {
        return dialog.findChild<QPushButton*>(QStringLiteral("thumbnailButton"));
    }
    // Grabs the preview widget as it is painted, so the pixel checks see what is on screen after
    // any scaling or flipping.
    static QImage Shown(CSrcFilePropertiesDlg& dialog) { return dialog.Preview()->grab().toImage(); }
};

} // namespace

TEST_F(SrcFilePropertiesTest, TheTextsOfMoviesSoundsAndPictures)
{
    // One second, the length of both the movie's video and its audio; the sound's 500 ms is
    // formatted by the same function, so the expected texts follow any change in its format.
    const QString second = FormatTimeTextCompact(1000.0);
    const struct
    {
        const char* name;
        QString path;
        QString width, height, videoDuration, frameRate, audioDuration, ratio, bits;
    } cases[] = {
        {"AVI", Media().movie, "64 pixels.", "48 pixels.", second, "25.000 frames / second", second, "8000 Hz", "16"},
        {"WAV", Media().sound, "No width", "No height", "No video", "No video", FormatTimeTextCompact(500.0), "22050 Hz",
         "16"},
        {"picture", Media().png, "80 pixels.", "60 pixels.", "No video", "No video", "No audio", "No audio", "No audio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSrc* source = Added(c.path);
        ASSERT_TRUE(source);
        // A fresh dialog for each case, so no text or width carries over from the previous file.
        CSrcFilePropertiesDlg dialog;
        dialog.SetSource(source);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Source File Properties"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("fileNameText"))->toolTip(), c.path);
        EXPECT_EQ(Text(dialog, "fileSizeText"), source->GetSizeText());
        EXPECT_EQ(Text(dialog, "modifiedText"), source->m_strModified);
        EXPECT_EQ(Text(dialog, "frameWidthText"), c.width);
        EXPECT_EQ(Text(dialog, "frameHeightText"), c.height);
        EXPECT_EQ(Text(dialog, "videoDurationText"), c.videoDuration);
        EXPECT_EQ(Text(dialog, "frameRateText"), c.frameRate);
        EXPECT_EQ(Text(dialog, "audioDurationText"), c.audioDuration);
        EXPECT_EQ(Text(dialog, "audioRatioText"), c.ratio);
        EXPECT_EQ(Text(dialog, "audioBitsText"), c.bits) << "the sample size, not the frame width";
        // The dialog opens at the narrow width and the fixed height; only the thumbnail toggle
        // widens it.
        EXPECT_EQ(dialog.width(), CSrcFilePropertiesDlg::kNarrowWidth);
        EXPECT_EQ(dialog.height(), CSrcFilePropertiesDlg::kHeight);
    }
    // No message box may come up for any of the three files.
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(SrcFilePropertiesTest, SoundHidesTheThumbnailAndAMovieOffersItsFrames)
{
    CSrcFilePropertiesDlg sound;
    sound.SetSource(Added(Media().sound));
    sound.show();
    // A sound has no picture to show, so the button is hidden, not only disabled.
    EXPECT_FALSE(ThumbnailButton(sound)->isVisible());

    CSrcFilePropertiesDlg movie;
    movie.SetSource(Added(Media().other));
    movie.show();
    ASSERT_TRUE(ThumbnailButton(movie)->isVisible());
    EXPECT_TRUE(ThumbnailButton(movie)->isEnabled());
    EXPECT_EQ(movie.GetPreviewKind(), CSrcFilePropertiesDlg::PreviewFrames);
    // The bar runs from 0 to frames minus one, so this maximum means the movie has 25 frames.
    EXPECT_EQ(movie.FrameScrollBar()->maximum(), 24);
    EXPECT_EQ(movie.GetFramesAsked(), 0) << "nothing is decoded before the preview is shown";

    // The first click widens the dialog, flips the button's label, places the 128 by 96 preview at
    // (330, 50), shows the scroll bar and asks for frame 0, the only frame asked so far.
    ThumbnailButton(movie)->click();
    EXPECT_TRUE(movie.IsThumbnailShown());
    EXPECT_EQ(movie.width(), CSrcFilePropertiesDlg::kWideWidth);
    EXPECT_EQ(movie.height(), CSrcFilePropertiesDlg::kHeight);
    EXPECT_EQ(ThumbnailButton(movie)->text(), QStringLiteral("<< Thumbnail"));
    EXPECT_EQ(movie.Preview()->geometry(), QRect(330, 50, 128, 96));
    EXPECT_TRUE(movie.FrameScrollBar()->isVisible());
    EXPECT_EQ(Text(movie, "currentFrameText"), QStringLiteral("Current frame: 0"));
    EXPECT_EQ(movie.GetFramesAsked(), 1);
    // A second click returns to the narrow width and to the first label.
    ThumbnailButton(movie)->click();
    EXPECT_EQ(movie.width(), CSrcFilePropertiesDlg::kNarrowWidth);
    EXPECT_EQ(ThumbnailButton(movie)->text(), QStringLiteral("Thumbnail >>"));
}

TEST_F(SrcFilePropertiesTest, ThePreviewShowsTheChosenFrameOfAnInterFrameMovie)
{
    CSrcFilePropertiesDlg dialog;
    dialog.SetSource(Added(Media().other)); // MPEG-4, a key frame every 6 frames
    dialog.show();
    // Calls the slot the button's click reaches, without clicking.
    dialog.OnThumbnail();
    ASSERT_TRUE(dialog.WaitForPreview(kWaitMs));
    // The test expects NearestFrame, given the colour at (64, 80) and the movie's 25 frames, to
    // name frame 0 before any scrolling.
    EXPECT_EQ(MediaFixtures::NearestFrame(PixelOf(Shown(dialog), 64, 80), 25), 0);

    // A page to the right: frame 10, between the key frames 6 and 12.
    dialog.FrameScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A 25-frame bar pages by 10 (see FrameScrollBarTest), so one page from frame 0 lands on frame
    // 10.
    EXPECT_EQ(dialog.GetCurrentFrame(), 10);
    EXPECT_EQ(Text(dialog, "currentFrameText"), QStringLiteral("Current frame: 10"));
    ASSERT_TRUE(dialog.WaitForPreview(kWaitMs));
    const QImage shown = Shown(dialog);
    EXPECT_EQ(MediaFixtures::NearestFrame(PixelOf(shown, 64, 80), 25), 10);
    // Row 3 is near the top edge; a colour within 40 of kMarkerColour there is how the test tells
    // the picture is not upside down.
    EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(shown, 64, 3), MediaFixtures::kMarkerColour), 40)
        << "the picture is the right way up";

    // The frame already shown is not decoded again.
    const int asked = dialog.GetFramesAsked();
    // Asking again for frame 10, which is already shown, must leave the count of decoded frames
    // unchanged.
    dialog.OnFrameChanged(10);
    EXPECT_EQ(dialog.GetFramesAsked(), asked);
}

TEST_F(SrcFilePropertiesTest, AStillPictureIsShownWithoutFrameTextOrScrollBar)
{
    CSrcFilePropertiesDlg dialog;
    dialog.SetSource(Added(Media().png));
    dialog.show();
    // A still picture is loaded without the thumbnail being opened, and the button is enabled only
    // after that load, so the wait comes before the checks.
    ASSERT_TRUE(dialog.WaitForPreview(kWaitMs));
    ASSERT_TRUE(ThumbnailButton(dialog)->isEnabled()) << "enabled once the picture is loaded";
    EXPECT_EQ(dialog.GetPreviewKind(), CSrcFilePropertiesDlg::PreviewStill);
    dialog.OnThumbnail();
    // A still has no frames to choose, so neither the scroll bar nor the current-frame text shows,
    // even with the thumbnail open.
    EXPECT_FALSE(dialog.FrameScrollBar()->isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("currentFrameText"))->isVisible());
    const QImage shown = Shown(dialog);
    // Four points near the corners of the 128 by 96 preview, each within 8 of PictureColourAt for
    // a 128 by 96 picture, so the whole picture fills the preview rather than a corner of it.
    for (const auto& [x, y] : {std::pair{10, 10}, {118, 10}, {10, 86}, {118, 86}})
        EXPECT_LE(MediaFixtures::ColourDistance(PixelOf(shown, x, y), MediaFixtures::PictureColourAt(x, y, 128, 96)), 8)
            << x << "," << y;
}

TEST_F(SrcFilePropertiesTest, WithoutAFrameToShowTheThumbnailStaysDisabled)
{
    // The file is gone since it was added: "No info", no preview, no message.
    CSrc* gone = AddSource(Media().directory + QStringLiteral("/gone.avi"), CSrc::kMovie | CSrc::kVideo | CSrc::kAudio,
                           1000.0);
    CSrcFilePropertiesDlg missing;
    missing.SetSource(gone);
    // Checked straight after SetSource, with no show() and no wait: the button starts disabled
    // when the file cannot be read.
    EXPECT_FALSE(ThumbnailButton(missing)->isEnabled());
    // Both video and audio fields read "No info" even though the source's kind claims a movie with
    // video and audio.
    EXPECT_EQ(Text(missing, "frameRateText"), QStringLiteral("No info"));
    EXPECT_EQ(Text(missing, "audioBitsText"), QStringLiteral("No info"));

    // Video the components cannot decode.
    CSrc* movie = Added(Media().movie);
    // While this override lives, each movie player the factory makes is a CUndecodableMovie; the
    // movie was added before it, so only the dialog's own player is affected.
    CScopedComponentOverride undecodable(ClassId::QelPlayMovie, [](std::shared_ptr<IComponent>& out) {
        out = std::static_pointer_cast<IQelPlayMovie>(std::make_shared<CUndecodableMovie>());
        return S_OK;
    });
    CSrcFilePropertiesDlg dialog;
    dialog.SetSource(movie);
    EXPECT_FALSE(ThumbnailButton(dialog)->isEnabled());
    EXPECT_EQ(dialog.GetPreviewKind(), CSrcFilePropertiesDlg::PreviewNone);
    // The info texts still come from GetMovieInfo, so the frame rate is shown although no frame
    // can be decoded.
    EXPECT_EQ(Text(dialog, "frameRateText"), QStringLiteral("25.000 frames / second"));

    // A picture that cannot be loaded.
    CSrc* broken = AddSource(Media().garbage + QStringLiteral(".png"), CSrc::kVideo, 0.0);
    CSrcFilePropertiesDlg picture;
    picture.SetSource(broken);
    // The failed load is still waited for; after it the button must stay disabled and no message
    // box may have appeared.
    ASSERT_TRUE(picture.WaitForPreview(kWaitMs));
    EXPECT_FALSE(ThumbnailButton(picture)->isEnabled());
    EXPECT_TRUE(ui.Messages().empty());
}

// Covers bars below and above the page-size threshold, and a bar of one frame whose range is 0 to
// 0.
TEST(FrameScrollBarTest, PagesByOneBelowElevenFramesAndByTenFromElevenOn)
{
    const struct
    {
        int frames;
        int page;
    } cases[] = {{10, 1}, {11, 10}, {25, 10}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        CFrameScrollBar bar;
        QSignalSpy chosen(&bar, &CFrameScrollBar::frameChosen);
        bar.SetFrameCount(c.frames);
        EXPECT_EQ(bar.minimum(), 0);
        EXPECT_EQ(bar.maximum(), c.frames - 1);
        EXPECT_EQ(bar.value(), 0);
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        // A page from 0 lands on the page size clamped to the last frame: 1 for 10 frames, 10 for
        // 11 or 25, and 0 for one frame.
        EXPECT_EQ(chosen.last().at(0).toInt(), std::min(c.page, c.frames - 1));
        bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
        // One step back from there: 25 frames go from 10 to 9, while a bar of one frame stays at 0
        // and still emits frameChosen.
        EXPECT_EQ(chosen.last().at(0).toInt(), std::min(c.page, c.frames - 1) - (c.frames > 1 ? 1 : 0));
        bar.triggerAction(QAbstractSlider::SliderToMaximum);
        bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(chosen.last().at(0).toInt(), c.frames - 1) << "never past the last frame, and told all the same";
        // Four emissions per case: the page, the step back, the move to the maximum and the page
        // at the maximum, even when the value does not move, as with one frame where all four are
        // 0.
        EXPECT_EQ(chosen.count(), 4);
    }
}

TEST_F(SrcFilePropertiesTest, TheClipListsPropertiesOpenTheDialogForItsFocusedRow)
{
    CClipList list(doc.get());
    Added(Media().sound);
    // Fills the list from the document, whose only source is the sound, so row 0 is that source.
    list.FillList();
    list.SetCurrentRow(0);
    QString title;
    // The dialog runs modally inside OnCommand, so the check is queued to run from the dialog's
    // own event loop; it reads the title and accepts, which lets OnCommand return.
    QTimer::singleShot(0, [&title] {
        QWidget* open = QApplication::activeModalWidget();
        ASSERT_TRUE(qobject_cast<CSrcFilePropertiesDlg*>(open));
        title = open->windowTitle();
        static_cast<QDialog*>(open)->accept();
    });
    // OnCommand must report the command as handled; title is only set if the modal widget was the
    // properties dialog.
    ASSERT_TRUE(list.OnCommand(Cmd::SourceProperties));
    EXPECT_EQ(title, QStringLiteral("Source File Properties"));
}
