/*
 * Builds the properties dialog: a facts panel on the left, and a preview area at fixed coordinates
 * to its right that the dialog's width shows or hides. SetSource reads the source's facts, fills
 * the labels and picks the preview kind. A movie's frames are available at once; a still picture
 * counts only after the worker delivers it. ShowThumbnail resizes the dialog and asks for the
 * current frame through OnFrameChanged, which posts requests to a worker made on first use.
 * OnPreviewReady takes the results back and drops frames that no longer match m_nCurrentFrame.
 */
#include "collection/SrcFilePropertiesDlg.h"

#include "collection/FrameScrollBar.h"
#include "collection/ThumbnailWnd.h"
#include "model/file/PreviewFrameWorker.h"
#include "model/panes/CompactPath.h"
#include "model/project/Src.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Plain text format makes names and values show exactly as given, never read as rich text.
QLabel* NewValue(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFormLayout* NewForm()
{
    auto* form = new QFormLayout();
    form->setContentsMargins(4, 2, 4, 2);
    form->setVerticalSpacing(1);
    form->setHorizontalSpacing(6);
    form->setLabelAlignment(Qt::AlignLeft);
    return form;
}

} // namespace

CSrcFilePropertiesDlg::CSrcFilePropertiesDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("srcFilePropertiesDlg"));
    setWindowTitle(QStringLiteral("Source File Properties"));

    auto* facts = new QWidget(this);
    facts->setObjectName(QStringLiteral("factsPanel"));
    // The panel is fixed at 285 by 282, and the preview sits at x = 330, beyond that width, so
    // only widening the dialog reveals it.
    facts->setGeometry(0, 0, kNarrowWidth, kHeight);
    auto* column = new QVBoxLayout(facts);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(3);

    auto* file = NewForm();
    m_pFileName = NewValue("fileNameText", facts);
    // The Ignored horizontal policy lets the name label take the panel's width instead of growing
    // to fit the path; ShowFileName compacts the path to that width.
    m_pFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pFileSize = NewValue("fileSizeText", facts);
    m_pModified = NewValue("modifiedText", facts);
    m_pFrameWidth = NewValue("frameWidthText", facts);
    m_pFrameHeight = NewValue("frameHeightText", facts);
    file->addRow(QStringLiteral("File name:"), m_pFileName);
    file->addRow(QStringLiteral("File size:"), m_pFileSize);
    file->addRow(QStringLiteral("Modified:"), m_pModified);
    file->addRow(QStringLiteral("Frame width:"), m_pFrameWidth);
    file->addRow(QStringLiteral("Frame height:"), m_pFrameHeight);
    column->addLayout(file);

    auto* video = new QGroupBox(QStringLiteral("Video"), facts);
    auto* videoForm = NewForm();
    m_pVideoDuration = NewValue("videoDurationText", video);
    m_pFrameRate = NewValue("frameRateText", video);
    videoForm->addRow(QStringLiteral("Duration:"), m_pVideoDuration);
    videoForm->addRow(QStringLiteral("Frame rate:"), m_pFrameRate);
    video->setLayout(videoForm);
    column->addWidget(video);

    auto* audio = new QGroupBox(QStringLiteral("Audio"), facts);
    auto* audioForm = NewForm();
    m_pAudioDuration = NewValue("audioDurationText", audio);
    m_pAudioRatio = NewValue("audioRatioText", audio);
    m_pAudioBits = NewValue("audioBitsText", audio);
    audioForm->addRow(QStringLiteral("Duration:"), m_pAudioDuration);
    audioForm->addRow(QStringLiteral("Ratio:"), m_pAudioRatio);
    audioForm->addRow(QStringLiteral("Bits:"), m_pAudioBits);
    audio->setLayout(audioForm);
    column->addWidget(audio);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    m_pThumbnailButton = new QPushButton(QStringLiteral("Thumbnail >>"), facts);
    m_pThumbnailButton->setObjectName(QStringLiteral("thumbnailButton"));
    // Not auto-default, so Enter goes to OK, which is the default button.
    m_pThumbnailButton->setAutoDefault(false);
    // Stays disabled until SetSource finds a movie preview, or OnPreviewReady receives a still
    // picture.
    m_pThumbnailButton->setEnabled(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), facts);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addWidget(m_pThumbnailButton);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pThumbnailButton, &QPushButton::clicked, this, &CSrcFilePropertiesDlg::OnThumbnail);

    m_pPreview = CThumbnailWnd::CreatePreview(this, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
    m_pScroll = new CFrameScrollBar(this);
    // The scroll bar sits 6 pixels under the preview: y = 50 + 96 + 6 = 152, 128 wide.
    m_pScroll->setGeometry(kPreviewLeft, kPreviewTop + kPreviewHeight + 6, kPreviewWidth,
                           m_pScroll->sizeHint().height());
    connect(m_pScroll, &CFrameScrollBar::frameChosen, this, &CSrcFilePropertiesDlg::OnFrameChanged);
    m_pCurrentFrame = NewValue("currentFrameText", this);
    m_pCurrentFrame->setGeometry(kPreviewLeft, m_pScroll->geometry().bottom() + 6, kPreviewWidth + 40,
                                 m_pCurrentFrame->sizeHint().height());

    // The dialog starts narrow with the preview hidden; this call also sets its fixed size.
    ShowThumbnail(false);
}

CSrcFilePropertiesDlg::~CSrcFilePropertiesDlg() = default;

// The worker is made only on first use, so a dialog that never asks for a picture has none. Its
// callback hands every result to OnPreviewReady.
CPreviewFrameWorker& CSrcFilePropertiesDlg::Worker()
{
    if (!m_worker) {
        m_worker = std::make_unique<CPreviewFrameWorker>([this](const CPreviewFrameWorker::Result& result) {
            OnPreviewReady(result.still, result.frame, result.image);
        });
    }
    return *m_worker;
}

void CSrcFilePropertiesDlg::SetSource(const CSrc* source)
{
    // With nullptr the labels keep their old text, and ShowFileName stops rewriting the name.
    m_bHasSource = source != nullptr;
    if (!source)
        return;
    m_facts = CSourceFileFacts::Read(*source);
    ShowFileName();
    m_pFileSize->setText(m_facts.fileSize);
    m_pModified->setText(m_facts.modified);
    m_pFrameWidth->setText(m_facts.frameWidth);
    m_pFrameHeight->setText(m_facts.frameHeight);
    m_pVideoDuration->setText(m_facts.videoDuration);
    m_pFrameRate->setText(m_facts.frameRate);
    m_pAudioDuration->setText(m_facts.audioDuration);
    m_pAudioRatio->setText(m_facts.audioRatio);
    m_pAudioBits->setText(m_facts.audioBits);

    // The preview state is reset before choosing again. A movie enables the button and sets
    // PreviewFrames at once. A still picture only posts its read here; the kind and the button
    // change when the picture arrives.
    m_nPreviewKind = PreviewNone;
    m_nCurrentFrame = -1;
    m_pThumbnailButton->setEnabled(false);
    if (OpenAviPreview()) {
        m_pThumbnailButton->setEnabled(true);
        m_nPreviewKind = PreviewFrames;
        m_pScroll->SetFrameCount(m_facts.frameCount);
    } else if (m_facts.preview == CSourceFileFacts::Preview::StillPicture) {
        LoadStillImagePreview();
    }
    // Collapses the dialog so a new source never starts with the old preview open; the button is
    // hidden for sound-only sources.
    ShowThumbnail(false);
    m_pThumbnailButton->setVisible(!m_facts.soundOnly);
}

void CSrcFilePropertiesDlg::ShowFileName()
{
    if (!m_bHasSource)
        return;
    // Before layout the label's width is 0, so half the narrow width (142) is used; showEvent
    // calls again once the real width is known.
    const int width = m_pFileName->width() > 0 ? m_pFileName->width() : kNarrowWidth / 2;
    m_pFileName->setText(CompactPathToWindow(m_facts.path, width, m_pFileName->fontMetrics()));
    m_pFileName->setToolTip(m_facts.path);
}

void CSrcFilePropertiesDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowFileName();
}

bool CSrcFilePropertiesDlg::OpenAviPreview()
{
    // Decided from the facts alone: a movie with at least one frame.
    return m_facts.preview == CSourceFileFacts::Preview::MovieFrames && m_facts.frameCount > 0;
}

bool CSrcFilePropertiesDlg::LoadStillImagePreview()
{
    CPreviewFrameWorker::Request request;
    request.path = m_facts.path;
    request.still = true;
    request.size = QSize(kPreviewWidth, kPreviewHeight);
    return Worker().Post(request);
}

void CSrcFilePropertiesDlg::DecodeFrame(int frame)
{
    CPreviewFrameWorker::Request request;
    request.path = m_facts.path;
    request.frame = frame;
    request.seconds = m_facts.FrameSeconds(frame);
    request.size = QSize(kPreviewWidth, kPreviewHeight);
    // Only requests the worker accepts are counted.
    if (Worker().Post(request))
        ++m_nFramesAsked;
}

void CSrcFilePropertiesDlg::OnThumbnail()
{
    ShowThumbnail(!m_bThumbnailShown);
}

void CSrcFilePropertiesDlg::ShowThumbnail(bool shown)
{
    m_bThumbnailShown = shown;
    // setFixedSize switches between 285 and 513 wide at 282 high.
    setFixedSize(shown ? kWideWidth : kNarrowWidth, kHeight);
    m_pThumbnailButton->setText(shown ? QStringLiteral("<< Thumbnail") : QStringLiteral("Thumbnail >>"));
    m_pPreview->setVisible(shown);
    m_pScroll->setVisible(shown && m_nPreviewKind == PreviewFrames);
    m_pCurrentFrame->setVisible(shown && m_nPreviewKind == PreviewFrames);
    if (!shown)
        return;
    // Opening the preview asks for the frame the scroll bar is on, or frame 0 for a still picture.
    if (m_nPreviewKind == PreviewFrames)
        OnFrameChanged(m_pScroll->value());
    else if (m_nPreviewKind == PreviewStill)
        OnFrameChanged(0);
}

void CSrcFilePropertiesDlg::OnFrameChanged(int frame)
{
    // A repeated frame is dropped, so reopening the preview on the same frame posts nothing, and
    // the preview keeps the picture it already has.
    if (frame == m_nCurrentFrame)
        return;
    m_nCurrentFrame = frame;
    if (m_nPreviewKind == PreviewFrames) {
        m_pCurrentFrame->setText(QString::asprintf("Current frame: %d", frame));
        DecodeFrame(frame);
    } else if (m_nPreviewKind == PreviewStill) {
        // A still picture has no frame number, so the label is hidden and the picture already read
        // is shown.
        m_pCurrentFrame->hide();
        m_pPreview->SetImage(m_stillImage);
    }
}

void CSrcFilePropertiesDlg::OnPreviewReady(bool still, int frame, const QImage& image)
{
    // A still result can only come from LoadStillImagePreview. A null image changes nothing, so
    // "Thumbnail >>" stays disabled.
    if (still) {
        if (image.isNull())
            return;
        m_stillImage = image;
        m_nPreviewKind = PreviewStill;
        m_pThumbnailButton->setEnabled(true);
        if (m_bThumbnailShown)
            m_pPreview->SetImage(m_stillImage);
        return;
    }
    // A frame that could not be read, or one the user has already scrolled past, changes nothing.
    if (m_nPreviewKind != PreviewFrames || image.isNull() || frame != m_nCurrentFrame)
        return;
    m_pPreview->SetImage(image);
}

bool CSrcFilePropertiesDlg::WaitForPreview(int timeoutMs)
{
    // With no worker there is nothing pending, so it reports idle.
    if (!m_worker)
        return true;
    const bool idle = m_worker->WaitUntilIdle(timeoutMs);
    // Deliver is called even after a timeout; the return value only says whether the worker went
    // idle in time.
    m_worker->Deliver();
    return idle;
}
