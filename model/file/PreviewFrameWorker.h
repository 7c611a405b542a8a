#pragma once
// The thread that reads the pictures of a source's frame preview, so that a slow frame (a long run of
// inter-frame decoding, a large picture) never holds up the dialog.
//
// The dialog asks for one picture at a time; a request that arrives while another waits replaces
// it, so scrolling through a movie decodes the frame the user stops at, not every frame passed on
// the way. The thread reads through its own CPreviewFrameReader and hands back the latest finished
// picture, reduced to the size asked for, through a slot under its own mutex; it pokes an event
// descriptor whose notifier delivers the picture on the user-interface thread. The thread never
// waits for the user-interface thread.
//
// Build and use the object on the user-interface thread.
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

class QSocketNotifier;

class CPreviewFrameWorker
{
public:
    struct Request
    {
        QString path;
        bool still = false;   // the picture at path; else a frame of the movie at path
        int frame = 0;        // the frame's number, handed back with it
        double seconds = 0.0; // the time that shows the frame
        QSize size;           // a larger picture is reduced to this size (see ReduceToFit)
    };
    struct Result
    {
        bool still = false;
        int frame = 0;
        QImage image; // null when the picture could not be read
    };
    using Delivery = std::function<void(const Result&)>;

    static constexpr int kStopTimeoutMs = 2000;

    explicit CPreviewFrameWorker(Delivery delivery);
    // Stops the thread: it ends after the picture it is reading, and nothing more is delivered. A
    // thread that has not ended after kStopTimeoutMs is left to end on its own (it touches nothing
    // but what it shares with this object alone).
    ~CPreviewFrameWorker();
    CPreviewFrameWorker(const CPreviewFrameWorker&) = delete;
    CPreviewFrameWorker& operator=(const CPreviewFrameWorker&) = delete;

    // Asks for a picture; starts the thread at the first request. False when the thread cannot run.
    bool Post(const Request& request);
    // Hands the finished picture, if any, to the delivery (the notifier calls it; so may a caller
    // that has waited with WaitUntilIdle).
    void Deliver();
    // Waits until no request waits or is being read (tests, and a caller that needs the picture
    // now); false after timeoutMs.
    bool WaitUntilIdle(int timeoutMs) const;

private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared);

    Delivery m_delivery;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::thread m_thread;
    bool m_bStarted = false;
};
