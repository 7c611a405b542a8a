#pragma once
// How many modal questions (message boxes, file and folder dialogs) are open now. The UI services
// count each one for as long as it is up, whichever services are installed (IUiServices holds the
// scope around every box), and the progress windows watch the count: a box the user has to answer
// always comes first, so no progress window is shown over it, where its modality would keep the
// box from taking a click.
//
// Used on the user-interface thread; the count itself may be read from any thread.
#include <QObject>

#include <atomic>

class COpenBoxes : public QObject
{
    Q_OBJECT
public:
    static COpenBoxes& Instance();

    bool AnyOpen() const { return m_count.load() > 0; }
    int Count() const { return m_count.load(); }

    // Counts one box open for its lifetime.
    class CScope
    {
    public:
        CScope();
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;
    };

signals:
    // The first box came up: what would cover it gives way now, before the box is shown.
    void firstOpened();
    // The last box was answered.
    void lastClosed();

private:
    COpenBoxes() = default;
    std::atomic<int> m_count{0};
};
