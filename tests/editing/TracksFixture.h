/*
 * Gives every test a new document wired to its panes, with its tracks removed, a length of 20,000
 * ms and a cleared undo history, and lets the test build the project by hand. AddTrack appends and
 * lays out a track, AddSource registers a source, and AddClip puts a clip into a track in start
 * order. X and T convert through the window the project state yields for kWidth pixels, recomputed
 * on each call, so they follow any change to the visible range. SetUp must run first, since every
 * helper goes through doc. TracksAreSound is the shared check on track order after edits.
 */
#pragma once
// A small project for the tracks view's rules: a document without stored settings, tracks added by
// the test, clips placed directly, and a pane of 1,001 pixels over [0, 10,000] ms, so that one pixel
// is exactly 10 ms (TimeToPixel(t) = trunc(t / 10 + 0.499)).
#include "model/document/StrovanderDoc.h"
#include "model/panes/DocumentPanes.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

class TracksFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1001;
    static constexpr double kVisibleStop = 10000.0;

    void SetUp() override
    {
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        // The new document's own tracks are removed, so the test's first AddTrack is track 0 and
        // the lanes start at row 0.
        doc->m_state.DeleteAllTracks();
        // Twice the visible length, which leaves 10,000 ms to scroll forward.
        doc->m_dProjectSize = 20000.0;
        doc->m_state.SetVisibleRange(0.0, kVisibleStop);
        doc->m_nFirstVisibleTrack = 0;
        doc->m_dTimeMark = 0.0;
        // Cleared after the settings above, so UndoCount counts only what a test does.
        doc->ClearUndoHistory();
    }

    CTrack* AddTrack(quint32 kind, int height = CTrack::kHeightMedium, bool shown = true)
    {
        auto track = std::make_unique<CTrack>(kind, height);
        track->m_bShown = shown;
        track->UpdateColors();
        // Named by the count before the append, so the first track is "track 0".
        track->m_strName = QStringLiteral("track %1").arg(doc->m_state.GetTrackCount());
        CTrack* added = doc->m_state.AppendTrack(std::move(track));
        // Lanes are laid out again after each append, from the first visible track, so a new track
        // has its rows before a test points at it.
        doc->m_state.LayoutTracks(doc->m_nFirstVisibleTrack, 1000);
        return added;
    }

    CSrc* AddSource(const QString& path, quint32 kind, double duration)
    {
        // The display name is the text after the last slash: "/media/a.avi" gives "a.avi".
        auto source = std::make_unique<CSrc>(path, path.section(u'/', -1));
        source->m_nKind = kind;
        source->m_dDuration = duration;
        doc->m_sources.push_back(std::move(source));
        return doc->m_sources.back().get();
    }

    // A clip of no source (a still picture unless flags say otherwise).
    CFilm* AddClip(CTrack* track, double start, double duration, quint32 flags = 0, double inPoint = 0.0,
                   double sourceLength = 0.0, CSrc* source = nullptr)
    {
        auto clip = std::make_unique<CFilm>();
        clip->m_pSrc = source;
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        clip->m_dInPoint = inPoint;
        clip->m_nFlags = flags;
        // With no length given, the source ends where the clip does: an in point of 0 and a
        // duration of 1000 give 1000.
        clip->m_dSourceLength = sourceLength > 0.0 ? sourceLength : inPoint + duration;
        clip->m_strName = QStringLiteral("clip %1").arg(start);
        CFilm* inserted = track->InsertClipSorted(std::move(clip));
        // A clip that does not fit records a failure but still returns null, so callers that go on
        // must check the result.
        EXPECT_NE(inserted, nullptr) << "clip at " << start << " does not fit";
        return inserted;
    }

    TimeLineWindow Window() const { return doc->m_state.GetTimeLineWindow(kWidth); }
    // Example: X(1000) over [0, 10,000] ms is trunc(100 + 0.499) = 100.
    int X(double ms) const { return TimeToPixel(ms, Window()); }
    double T(int x) const { return PixelToTime(x, Window()); }
    int UndoCount() const { return doc->GetUndoManager().GetRecordCount(); }

    // Every track sorted by start and free of overlaps (touching clips do not overlap).
    static ::testing::AssertionResult TracksAreSound(const CProjectState& state)
    {
        for (const auto& track : state.GetTracks()) {
            const auto& clips = track->GetClips();
            for (std::size_t i = 0; i < clips.size(); ++i) {
                // Each clip must point back at the track that holds it.
                if (clips[i]->GetTrack() != track.get())
                    return ::testing::AssertionFailure() << "a clip's track pointer is wrong";
                if (i == 0)
                    continue;
                if (clips[i - 1]->m_dStart > clips[i]->m_dStart)
                    return ::testing::AssertionFailure() << "unsorted at " << clips[i]->m_dStart;
                // A clip that ends exactly where the next one starts passes, and a next clip of
                // zero duration is never counted as an overlap.
                if (clips[i - 1]->GetEnd() > clips[i]->m_dStart && clips[i]->m_dDuration > 0.0)
                    return ::testing::AssertionFailure() << "overlap at " << clips[i]->m_dStart;
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<CStrovanderDoc> doc;
};
