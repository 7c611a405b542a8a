#pragma once
// What an undo snapshot stores: the values of each clip, the runs of clips (pieces) that snapshots
// share, each track's part, the clipboard, and what the comparison of one track found. Only the
// snapshot's own sources (capture, restore, the partial restore) include this; nothing outside
// model/project sees these records.
//
// Records are immutable once a snapshot holds them; they are read on any thread.
#include "model/project/UndoSnapshot.h"

#include <QSharedData>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

class CTrack;

// The values of one clip as a deep copy keeps them (a copy's save number is always -1, and its
// selection is kept beside the clips); links are the partners' keys in the piece's list.
//
// Most clips are named as their source and play it whole at full level with no fades: their name,
// fades and level are not stored, only implied (Name, FadeIn, FadeOut, Level read them), which is
// what keeps an open project's first snapshot small. The rest keep them in a block of their own,
// shared by every copy of the record. A source's name is set before the source joins the project
// and never changes after, so a name taken as the source's reads back as it was.
struct CUndoSnapshot::Clip
{
    quint64 key = 0;
    quint64 linkStamp = 0; // the clip's link stamp when its partners' keys were taken
    CSrc* src = nullptr;
    double sourceLength = 0.0;
    double start = 0.0;
    double duration = 0.0;
    double inPoint = 0.0;
    quint32 flags = 0;
    quint32 firstLink = 0;
    quint32 linkCount = 0;
    bool fadeInFromTrack = false;
    bool fadeOutFromTrack = false;

    // Takes the name, fades and level, storing them only where they are not the implied ones.
    void SetNameAndLevels(const QString& name, double fadeIn, double fadeOut, double level);
    const QString& Name() const { return m_pLevels ? m_pLevels->name : SourceName(); }
    double FadeIn() const { return m_pLevels ? m_pLevels->fadeIn : 0.0; }
    double FadeOut() const { return m_pLevels ? m_pLevels->fadeOut : 0.0; }
    double Level() const { return m_pLevels ? m_pLevels->level : 1.0; }

private:
    struct NameAndLevels : QSharedData
    {
        QString name;
        double fadeIn = 0.0;
        double fadeOut = 0.0;
        double level = 1.0;
    };

    const QString& SourceName() const;

    QExplicitlySharedDataPointer<const NameAndLevels> m_pLevels; // null: the implied ones
};

// A run of consecutive clips of one track, shared by every snapshot in which the run is unchanged.
struct CUndoSnapshot::Piece
{
    std::vector<Clip> clips;
    std::vector<quint64> links;
    bool multiLink = false; // some clip has two partners or more (its list's order is a matter of places)

    void NoteLinks()
    {
        multiLink = std::any_of(clips.begin(), clips.end(), [](const Clip& clip) { return clip.linkCount > 1; });
    }
};

struct CUndoSnapshot::TrackPart
{
    quint64 key = 0;
    std::shared_ptr<const CTrack> settings; // settings only, no clips
    Pieces pieces;
    std::shared_ptr<const std::vector<quint64>> selection; // one bit per clip, in track order
    int clipCount = 0;
};

// What the comparison of one track's clips with its base found (made on any thread).
struct CUndoSnapshot::TrackClips
{
    const CTrack* track = nullptr;
    const std::shared_ptr<const TrackPart>* base = nullptr;
    Pieces pieces;
    std::vector<quint64> selection;
    bool sameClips = false;
    bool sameSelection = false;
    std::exception_ptr error;
};

struct CUndoSnapshot::Clipboard
{
    Piece clips;
    std::vector<int> trackPositions; // the clip's track as a place in the tracks; -1 for none
    std::vector<bool> selected;
};

// Undo keys as flat-table keys: 0 is never a key (keys are drawn from 1 on), and sequential keys
// spread over the table by the product's top bits.
struct UndoKeyTraits
{
    static quint64 Empty() { return 0; }
    static quint64 Hash(quint64 key) { return key * 0x9E3779B97F4A7C15ull; }
};
