#pragma once
// A small project for the clip operations: a document without stored settings, six tracks (two
// video, two audio, a slide-show and a moving-title track), two sources, clips placed by the test,
// and UI services that answer every box and record what the project looked like when a box came up.
#include "model/document/StrovanderDoc.h"
#include "model/panes/DocumentPanes.h"
#include "model/project/Film.h"
#include "model/project/ProjectState.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Recording services that also take a picture of the project when a message box comes up.
class CSnapshotUiServices : public CRecordingUiServices
{
public:
    std::function<std::string()> picture;
    std::vector<std::string> pictures; // one per message box

protected:
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override
    {
        if (picture)
            pictures.push_back(picture());
        return CRecordingUiServices::ShowMessageBox(text, caption, icon, buttons);
    }
};

class ClipOperationsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        doc->m_state.DeleteAllTracks();
        doc->m_dProjectSize = 20000.0;
        doc->m_state.SetVisibleRange(0.0, 10000.0);
        doc->m_dTimeMark = 0.0;
        doc->m_nRepeatClipValue = 1;
        doc->ClearUndoHistory();
        v1 = AddTrack(CTrack::kVideo, "V1");
        v2 = AddTrack(CTrack::kVideo, "V2");
        a1 = AddTrack(CTrack::kAudio, "A1");
        a2 = AddTrack(CTrack::kAudio, "A2");
        slides = AddTrack(CTrack::kSlideTitle, "S");
        titles = AddTrack(CTrack::kMovingTitle, "M");
        // A lead of 40 / (2 x 1.0) x 100 = 2,000 ms before each moving title.
        titles->m_dSpeed = 1.0;
        titles->m_nDirection = 0;
        titles->m_nTitleWidth = 100;
        movie = AddSource("/media/movie.avi", CSrc::kMovie | CSrc::kVideo | CSrc::kAudio, 60000.0);
        still = AddSource("/media/still.png", CSrc::kVideo, 0.0);
        ui.picture = [this] { return Picture(); };
    }

    CTrack* AddTrack(quint32 kind, const char* name)
    {
        auto track = std::make_unique<CTrack>(kind, CTrack::kHeightMedium);
        track->m_strName = QString::fromLatin1(name);
        return doc->m_state.AppendTrack(std::move(track));
    }

    CSrc* AddSource(const QString& path, quint32 kind, double duration)
    {
        auto source = std::make_unique<CSrc>(path, path.section(u'/', -1));
        source->m_nKind = kind;
        source->m_dDuration = duration;
        doc->m_sources.push_back(std::move(source));
        return doc->m_sources.back().get();
    }

    // A movie clip by default (flags 0x10000 | 2), named after its track and start; counted in its
    // source's use count.
    CFilm* AddClip(CTrack* track, double start, double duration, CSrc* source = nullptr, double inPoint = 0.0,
                   quint32 flags = CSrc::kMovie | CSrc::kVideo)
    {
        auto clip = std::make_unique<CFilm>();
        clip->m_pSrc = source ? source : movie;
        clip->m_dStart = start;
        clip->m_dDuration = duration;
        clip->m_dInPoint = inPoint;
        clip->m_dSourceLength = 60000.0;
        clip->m_nFlags = flags;
        clip->m_strName = track->m_strName + QStringLiteral("@%1").arg(start);
        CFilm* inserted = track->InsertClipSorted(std::move(clip));
        EXPECT_NE(inserted, nullptr) << "clip at " << start << " does not fit";
        if (inserted)
            ++inserted->m_pSrc->m_nUseCount;
        return inserted;
    }

    CFilm* AddStill(CTrack* track, double start, double duration)
    {
        CFilm* clip = AddClip(track, start, duration, still, 0.0, CSrc::kVideo);
        clip->m_dSourceLength = duration;
        return clip;
    }

    // Undo and redo replace every track: the test's track pointers are taken again.
    bool Undo()
    {
        const bool done = doc->Undo();
        RefindTracks();
        return done;
    }
    bool Redo()
    {
        const bool done = doc->Redo();
        RefindTracks();
        return done;
    }
    void RefindTracks()
    {
        CTrack** tracks[] = {&v1, &v2, &a1, &a2, &slides, &titles};
        for (int i = 0; i < 6; ++i)
            *tracks[i] = doc->m_state.GetTrack(i);
    }

    int UndoCount() const { return doc->GetUndoManager().GetRecordCount(); }
    int LastUndoCode() const { return doc->GetUndoManager().GetLastAction(); }

    // Every track's clips with their values, then the clipboard by names.
    std::string Picture() const
    {
        std::string out;
        for (const auto& track : doc->m_state.GetTracks()) {
            out += track->m_strName.toStdString() + ":";
            for (const auto& clip : track->GetClips()) {
                out += " [" + Num(clip->m_dStart) + "+" + Num(clip->m_dDuration) + " in" + Num(clip->m_dInPoint)
                    + " len" + Num(clip->m_dSourceLength) + " f" + Num(clip->m_dFadeIn) + "/" + Num(clip->m_dFadeOut)
                    + (clip->m_bSelected ? " sel" : "") + " links" + std::to_string(clip->GetLinks().size()) + "]";
            }
            out += "\n";
        }
        out += "clipboard:" + ClipboardNames() + "\n";
        out += "uses: " + std::to_string(movie->m_nUseCount) + " " + std::to_string(still->m_nUseCount) + "\n";
        return out;
    }

    std::string ClipboardNames() const
    {
        std::string out;
        for (const auto& clip : doc->m_state.GetClipboard())
            out += " " + clip->m_strName.toStdString();
        return out;
    }

    // "start+duration" of every clip of a track.
    static std::string Spans(const CTrack* track)
    {
        std::string out;
        for (const auto& clip : track->GetClips())
            out += (out.empty() ? "" : " ") + Num(clip->m_dStart) + "+" + Num(clip->m_dDuration);
        return out;
    }

    static std::string Num(double value)
    {
        QString text = QString::number(value, 'f', 3);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text.toStdString();
    }

    // Every track sorted, free of overlaps, each clip pointing at its track.
    ::testing::AssertionResult TracksAreSound() const
    {
        for (const auto& track : doc->m_state.GetTracks()) {
            const auto& clips = track->GetClips();
            for (std::size_t i = 0; i < clips.size(); ++i) {
                if (clips[i]->GetTrack() != track.get())
                    return ::testing::AssertionFailure() << "a clip's track pointer is wrong";
                if (i > 0 && clips[i - 1]->GetEnd() > clips[i]->m_dStart)
                    return ::testing::AssertionFailure() << "overlap at " << clips[i]->m_dStart;
            }
        }
        return ::testing::AssertionSuccess();
    }

    CSnapshotUiServices ui;
    std::unique_ptr<CStrovanderDoc> doc;
    CTrack* v1 = nullptr;
    CTrack* v2 = nullptr;
    CTrack* a1 = nullptr;
    CTrack* a2 = nullptr;
    CTrack* slides = nullptr;
    CTrack* titles = nullptr;
    CSrc* movie = nullptr;
    CSrc* still = nullptr;
};
