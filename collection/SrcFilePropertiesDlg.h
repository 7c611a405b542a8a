#pragma once
// "Source File Properties": the facts of one source of the clip collection (file, size, date, frame
// size, video and sound) and, with "Thumbnail >>", a preview: any frame of a movie chosen with a
// scroll bar, or a still picture. The clip list opens it for its focused row; it changes nothing in
// the project.
//
// The dialog keeps its top-left corner and is kNarrowWidth pixels wide without the preview,
// kWideWidth with it, always kHeight high. Pictures are read on a thread of their own
// (CPreviewFrameWorker), so a slow frame never holds the dialog up; a frame that cannot be read
// leaves the preview as it was. No failure shows a message: facts that cannot be had read
// "No info", and a preview that cannot be made leaves "Thumbnail >>" disabled.
#include "model/file/SourceFileFacts.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class CFrameScrollBar;
class CPreviewFrameWorker;
class CSrc;
class CThumbnailWnd;
class QLabel;
class QPushButton;

class CSrcFilePropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    enum PreviewKind : int { PreviewNone = 0, PreviewFrames = 1, PreviewStill = 2 };
    static constexpr int kNarrowWidth = 285;
    static constexpr int kWideWidth = 513;
    static constexpr int kHeight = 282;
    static constexpr int kPreviewLeft = 330;
    static constexpr int kPreviewTop = 50;
    static constexpr int kPreviewWidth = 128;
    static constexpr int kPreviewHeight = 96;

    explicit CSrcFilePropertiesDlg(QWidget* owner = nullptr);
    ~CSrcFilePropertiesDlg() override;

    // The source shown; its facts are read at once (nullptr: nothing is filled).
    void SetSource(const CSrc* source);

    // Whether the movie's frames can be shown (the facts found a decodable video stream).
    bool OpenAviPreview();
    // Starts reading the still picture; the preview and its button come when it has been read.
    // False when it cannot be started.
    bool LoadStillImagePreview();
    // Asks for a frame of the movie.
    void DecodeFrame(int frame);

    // "Thumbnail >>" / "<< Thumbnail".
    void OnThumbnail();
    void ShowThumbnail(bool shown);
    // A frame chosen (by the scroll bar, or frame 0 when the preview opens).
    void OnFrameChanged(int frame);
    // Waits for the picture being read and shows it (a caller that needs it now; tests); false
    // after timeoutMs.
    bool WaitForPreview(int timeoutMs);

    int GetPreviewKind() const { return m_nPreviewKind; }
    bool IsThumbnailShown() const { return m_bThumbnailShown; }
    int GetCurrentFrame() const { return m_nCurrentFrame; }
    // Frames asked of the reading thread so far.
    int GetFramesAsked() const { return m_nFramesAsked; }
    const CSourceFileFacts& GetFacts() const { return m_facts; }
    CThumbnailWnd* Preview() const { return m_pPreview; }
    CFrameScrollBar* FrameScrollBar() const { return m_pScroll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowFileName();
    void OnPreviewReady(bool still, int frame, const QImage& image);
    CPreviewFrameWorker& Worker();

    CSourceFileFacts m_facts;
    bool m_bHasSource = false;
    int m_nPreviewKind = PreviewNone;
    bool m_bThumbnailShown = false;
    int m_nCurrentFrame = -1;
    int m_nFramesAsked = 0;
    QImage m_stillImage;
    std::unique_ptr<CPreviewFrameWorker> m_worker;

    QLabel* m_pFileName = nullptr;      // 1463
    QLabel* m_pFileSize = nullptr;      // 1464
    QLabel* m_pModified = nullptr;      // 1465
    QLabel* m_pFrameWidth = nullptr;    // 1466
    QLabel* m_pFrameHeight = nullptr;   // 1467
    QLabel* m_pVideoDuration = nullptr; // 1468
    QLabel* m_pFrameRate = nullptr;     // 1469
    QLabel* m_pAudioDuration = nullptr; // 1470
    QLabel* m_pAudioRatio = nullptr;    // 1471
    QLabel* m_pAudioBits = nullptr;     // 1472
    QPushButton* m_pThumbnailButton = nullptr; // 1473
    CFrameScrollBar* m_pScroll = nullptr;      // 1475
    QLabel* m_pCurrentFrame = nullptr;         // 1476
    CThumbnailWnd* m_pPreview = nullptr;
};
