#pragma once
// A project on the software board for the playback tests: a manual board clock, the recording UI
// services, a document with the default track set (two video, two audio, a slide-show and a
// moving-title track), media files written once per test program, and the frame's playback objects
// with stand-ins for the thumbnail worker, the preview timer and the Wait Playback Start dialog.
#include "components/ComponentFactory.h"
#include "components/ManualBoardClock.h"
#include "components/SoftwareBoard.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/DocumentPanes.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Film.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "platform/RecordingUiServices.h"
#include "playback/BoardPresent.h"
#include "playback/PlayMap.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackStartPrompt.h"
#include "playback/StillPreviewControl.h"
#include "playback/ThumbnailWorkerControl.h"
#include "tests/support/MediaFixtures.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PlaybackTest {

// Track positions of the default track set.
enum TrackIndex { kVideo1 = 0, kVideo2 = 1, kAudio1 = 2, kAudio2 = 3, kSlide = 4, kMoving = 5 };

// Files written once: a 4 s Motion-JPEG AVI with sound, a 4 s WAV and two pictures.
struct MediaFiles
{
    QString movie;
    QString sound;
    QString slide;
    QString title;
    bool ok = false;
};

inline const MediaFiles& Media()
{
    static QTemporaryDir dir;
    static const MediaFiles files = [] {
        MediaFiles m;
        m.movie = dir.filePath(QStringLiteral("movie.avi"));
        m.sound = dir.filePath(QStringLiteral("sound.wav"));
        m.slide = dir.filePath(QStringLiteral("slide.png"));
        m.title = dir.filePath(QStringLiteral("title.png"));
        MediaFixtures::MovieSpec movie = MediaFixtures::MjpegPcmAvi();
        movie.frames = 100;
        movie.audioSeconds = 4.0;
        MediaFixtures::MovieSpec sound = MediaFixtures::PcmWav();
        sound.audioSeconds = 4.0;
        m.ok = dir.isValid() && MediaFixtures::WriteMovie(m.movie, movie, nullptr)
            && MediaFixtures::WriteMovie(m.sound, sound, nullptr)
            && MediaFixtures::WritePicture(m.slide, "png", 64, 48, nullptr)
            && MediaFixtures::WritePicture(m.title, "png", 64, 48, nullptr);
        return m;
    }();
    return files;
}

class CFakeWorker : public IThumbnailWorkerControl
{
public:
    void Pause() override
    {
        ++pauses;
        paused = true;
    }
    void Resume() override
    {
        ++resumes;
        paused = false;
    }
    int pauses = 0;
    int resumes = 0;
    bool paused = false;
};

class CFakePreview : public IStillPreviewControl
{
public:
    void StopPreviewTimer() override
    {
        ++stops;
        running = false;
    }
    void StartPreviewTimer() override
    {
        ++starts;
        running = true;
    }
    void ForgetLastPreview() override { ++forgets; }
    int stops = 0;
    int starts = 0;
    int forgets = 0;
    bool running = true;
};

class CFakePrompt : public IPlaybackStartPrompt
{
public:
    bool ConfirmStart() override
    {
        ++asked;
        if (whileAsked)
            whileAsked();
        return answer;
    }
    bool answer = true;
    int asked = 0;
    std::function<void()> whileAsked;
};

class CCountingPane : public IRepaintable
{
public:
    void InvalidateWhole() override
    {
        ++repaints;
        if (onRepaint)
            onRepaint();
    }
    int repaints = 0;
    std::function<void()> onRepaint;
};

class PlaybackFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(Media().ok) << "media fixtures could not be written";
        SetDefaultVideoStandard();
        g_nMovieFrameWidth = 0;
        g_nMovieFrameHeight = 0;
        g_bBoardPresent = true;
        boardOverride.emplace(ClassId::BoardControl, CSoftwareBoard::Creator(clock));
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        CViewRegistry& registry = CViewRegistry::Instance();
        registry.activeDoc = doc.get();
        registry.tracksView = &tracksView;
        registry.overview = &overview;
        registry.ruler = &ruler;
        MakeFrameObjects();
        ui.Clear();
    }

    void TearDown() override
    {
        commands.reset();
        controller.reset();
        map.Clear();
        CViewRegistry& registry = CViewRegistry::Instance();
        registry.activeDoc = nullptr;
        registry.tracksView = nullptr;
        registry.overview = nullptr;
        registry.ruler = nullptr;
        doc.reset();
        boardOverride.reset();
        g_bBoardPresent = false;
        SetDefaultVideoStandard();
    }

    // The frame's playback objects, made as the main frame makes them (the board is set up here).
    void MakeFrameObjects()
    {
        commands.reset();
        controller = std::make_unique<CPlaybackController>();
        board = CSoftwareBoard::MostRecent();
        commands = std::make_unique<CPlaybackCommands>(*controller, map);
        commands->SetDocument(doc.get());
        commands->SetThumbnailWorker(&worker);
        commands->SetStillPreview(&preview);
        commands->SetStartPrompt(&prompt);
    }

    CTrack* Track(int index) const { return doc->m_state.GetTrack(index); }

    CSrc* AddSource(const QString& path, quint32 kind, double durationMs, int width = 64, int height = 48)
    {
        auto source = std::make_unique<CSrc>(path, path.section(QLatin1Char('/'), -1));
        source->m_nKind = kind;
        source->m_dDuration = durationMs;
        source->m_nWidth = width;
        source->m_nHeight = height;
        EXPECT_TRUE(map.AddSourceToPlayMap(*source)) << path.toStdString();
        doc->m_sources.push_back(std::move(source));
        return doc->m_sources.back().get();
    }

    // A clip of the stream that the track plays; a still is as long as its clip.
    CFilm* AddClip(int trackIndex, CSrc* source, double startMs, double durationMs, double inPointMs = 0.0)
    {
        CTrack* track = Track(trackIndex);
        auto clip = std::make_unique<CFilm>(source);
        quint32 stream = CSrc::kVideo;
        if (track->IsAudio())
            stream = CSrc::kAudio;
        clip->m_nFlags = stream | (source->m_nKind & (CSrc::kMovie | CSrc::kLive));
        clip->m_dStart = startMs;
        clip->m_dDuration = durationMs;
        clip->m_dInPoint = inPointMs;
        if (!source->IsMovie())
            clip->m_dSourceLength = durationMs;
        CFilm* placed = track->InsertClipSorted(std::move(clip));
        EXPECT_NE(placed, nullptr);
        return placed;
    }

    // The project of the sequence tests:
    //   video 1: A 0-1000 ms and B 2000-3000 ms (in-point 1000) of the movie
    //   video 2: C 800-2800 ms (in-point 400) of the movie
    //   audio 1: D 0-3000 ms of the WAV, level 0.5, fades 200 and 300 ms
    //   audio 2: E 1200-2200 ms of the movie's sound, level 0, the track's fades (100 and 150 ms)
    //   slide show: F 400-1600 ms, fades 400 and 400 ms; moving title: G 1600-3600 ms
    void BuildStandardProject()
    {
        movie = AddSource(Media().movie, CSrc::kVideo | CSrc::kAudio | CSrc::kMovie, 4000.0);
        sound = AddSource(Media().sound, CSrc::kAudio | CSrc::kMovie, 4000.0);
        slide = AddSource(Media().slide, CSrc::kVideo, 0.0);
        title = AddSource(Media().title, CSrc::kVideo, 0.0);
        BuildStandardProjectClips();
        doc->m_state.SetVisibleRange(0.0, 3000.0);
        doc->m_dProjectSize = 20000.0;
        // The frame builds its title tasks once the panes are shown.
        commands->RebuildTitleTasks(doc->m_dTimeMark);
    }

    void BuildStandardProjectClips()
    {
        clipA = AddClip(kVideo1, movie, 0.0, 1000.0);
        clipB = AddClip(kVideo1, movie, 2000.0, 1000.0, 1000.0);
        clipC = AddClip(kVideo2, movie, 800.0, 2000.0, 400.0);
        clipD = AddClip(kAudio1, sound, 0.0, 3000.0);
        clipD->m_dLevel = 0.5;
        clipD->m_dFadeIn = 200.0;
        clipD->m_dFadeOut = 300.0;
        Track(kAudio2)->m_dFadeIn = 100.0;
        Track(kAudio2)->m_dFadeOut = 150.0;
        clipE = AddClip(kAudio2, movie, 1200.0, 1000.0);
        clipE->m_dLevel = 0.0;
        clipE->m_bFadeInFromTrack = true;
        clipE->m_bFadeOutFromTrack = true;
        clipF = AddClip(kSlide, slide, 400.0, 1200.0);
        clipF->m_dFadeIn = 400.0;
        clipF->m_dFadeOut = 400.0;
        clipG = AddClip(kMoving, title, 1600.0, 2000.0);
    }

    std::vector<std::string> Texts() const { return board->Log().Texts(); }
    std::string Dump() const { return board->Log().Dump(); }
    QStringList Boxes() const
    {
        QStringList boxes;
        for (const auto& call : ui.Messages())
            boxes.append(call.caption + QStringLiteral(": ") + call.text);
        return boxes;
    }

    std::shared_ptr<CManualBoardClock> clock = std::make_shared<CManualBoardClock>();
    std::optional<CScopedComponentOverride> boardOverride;
    CRecordingUiServices ui;
    std::unique_ptr<CStrovanderDoc> doc;
    CCountingPane tracksView;
    CCountingPane overview;
    CCountingPane ruler;
    CPlayMap map;
    std::unique_ptr<CPlaybackController> controller;
    std::unique_ptr<CPlaybackCommands> commands;
    std::shared_ptr<CSoftwareBoard> board;
    CFakeWorker worker;
    CFakePreview preview;
    CFakePrompt prompt;

    CSrc* movie = nullptr;
    CSrc* sound = nullptr;
    CSrc* slide = nullptr;
    CSrc* title = nullptr;
    CFilm* clipA = nullptr;
    CFilm* clipB = nullptr;
    CFilm* clipC = nullptr;
    CFilm* clipD = nullptr;
    CFilm* clipE = nullptr;
    CFilm* clipF = nullptr;
    CFilm* clipG = nullptr;
};

} // namespace PlaybackTest
