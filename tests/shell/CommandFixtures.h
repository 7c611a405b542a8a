#pragma once
// A document with the default track set and a command state over it that answers as told, for the
// command router, rule and shortcut tests.
#include "model/document/StrovanderDoc.h"
#include "model/project/Film.h"
#include "model/project/TimeBase.h"
#include "shell/CommandState.h"

#include <memory>

class CFakeCommandState : public ICommandState
{
public:
    CStrovanderDoc* Document() const override { return doc; }
    bool IsBoardPresent() const override { return board; }
    int PollPlaybackState() override { return playback; }
    bool IsProjectViewerVisible() const override { return projectViewer; }
    bool IsClipCollectionBarVisible() const override { return clipCollectionBar; }

    CStrovanderDoc* doc = nullptr;
    bool board = true;
    int playback = kPlaybackStopped;
    bool projectViewer = false;
    bool clipCollectionBar = false;
};

// Default tracks: 0 and 1 video, 2 and 3 audio, 4 slide-show title, 5 moving title.
struct CommandDocument
{
    CommandDocument()
    {
        SetDefaultVideoStandard();
        state.doc = doc.get();
        doc->m_dTimeMark = 0.0;
        doc->m_dRangeStart = doc->m_dRangeStop = 0.0;
    }

    CFilm* AddClip(int track, double start, double duration, bool selected = false)
    {
        auto clip = std::make_unique<CFilm>();
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        clip->m_bSelected = selected;
        return doc->m_state.GetTrack(track)->InsertClipSorted(std::move(clip));
    }

    std::unique_ptr<CStrovanderDoc> doc = std::make_unique<CStrovanderDoc>();
    CFakeCommandState state;
};
