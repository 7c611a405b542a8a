#pragma once
// Bringing files into the clip collection: a source made from a file, its play-map entry, its place
// in the document's sources and the frame-image cache, the "Add source file..." dialog of the clip
// list, and the sources and clips of an imported foreign project.
//
// Every road that adds a file goes through here, so the frame-size rule, the play map and the
// clip list stay in step. A refused file leaves nothing behind: no source, no play-map entry, no
// list change.
#include <QString>
#include <QStringList>

#include <memory>

class CSrc;
class CStrovanderDoc;
class IImportedClipStaging;

// A new source for the file at path, probed through the media components (their messages may show,
// also for a directory or FIFO under a media name); nothing for an unsupported name, a path where
// nothing is or a failed probe.
std::unique_ptr<CSrc> CreateSourceFromFile(const QString& path, const QStringList& importExtensions);

// The source's play-map entry, through the main frame (a live source needs none; without a frame
// every source passes). False when its player cannot be opened: the frame has told the user and the
// source has been destroyed (source is empty).
bool AddSourceToPlayMap(std::unique_ptr<CSrc>& source);

// A source that is not in the collection yet joins it: play-map entry, end of the document's
// sources, the frame-image cache when it has a video stream, the clip list refilled. Returns it
// (now owned by the document), or nullptr when the play map refused it (it is destroyed).
CSrc* RegisterNewSource(CStrovanderDoc& doc, std::unique_ptr<CSrc> source);

// The clip list's AddSourceFile: a path already in the collection (compared with case), a missing
// file or a refused one adds nothing and shows nothing beyond the probe's own messages. Returns the
// new source or nullptr.
CSrc* AddSourceFile(CStrovanderDoc& doc, const QString& path);

// The clip list's "Add source file..." command: the "Open Clip" dialog over the document's open
// filters from its "Load Source File Dialog Filter Index" (the chosen index is kept), then
// AddSourceFile. A path already in the collection is refused with "File %s \nwas already opened in
// Clip Collection". Returns the new source or nullptr.
CSrc* ChooseAndAddSourceFile(CStrovanderDoc& doc);

// Whether a source may go onto the project's tracks as far as the movie frame size goes: a movie
// with a video stream must have the project's movie frame size once the project holds a movie clip;
// still pictures and sound always pass.
bool IsSourceFrameSizeCompatible(const CSrc& source);
// "Can't add clip. Incorrect video frame size!" with that caption (the application title when empty).
void ShowFrameSizeRefusal(const QString& caption = QString());

// One clip of a foreign project: the staging's source of the file when it holds one; else a
// missing file gives "Can't find file: '<path>'", and otherwise a new source goes to the staging.
// Then an audio clip (flags 0x10004, with the fades and the level put within 0.01 to 1.0, the
// levels the editor holds) for a foreign
// audio track >= 0 and a video clip (flags 0x10002) for a foreign video track >= 0, times rounded
// to frames, linked to each other when both exist. Times that are not finite numbers, or a
// duration that rounds to nothing or less, make no clip. False when the file gave no source.
bool AddImportedClip(const QString& path, const QString& title, int audioTrack, int videoTrack, double start,
                     double duration, double inPoint, double fadeIn, double fadeOut, double level,
                     const QStringList& importExtensions, IImportedClipStaging& staging);
