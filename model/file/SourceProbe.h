#pragma once
// What a file on disk is as a source: its kind, duration and frame size, found through the media
// components (the movie player for AVI and WAV files, the picture loader for still pictures).
//
// Component failures go to the component error box with the failed step, a directory, FIFO or
// device under a media name among them (the components never open one); an unsupported name, a
// path where nothing is and a movie without usable streams fail without a message.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class CSrc;

// The extension compared without regard to case: "avi" and "wav" are movies (movie = true), an
// extension of the import list a still picture (movie = false); anything else is no source.
bool IsSupportedSourceExtension(const QString& extension, const QStringList& importExtensions, bool& movie);
// The list holds the extension, compared without regard to case.
bool FindExtensionInList(const QString& extension, const QStringList& list);
// Opens the movie and reads its streams: kind bits 0x1, 0x2 and 0x4 are set from them (the other
// bits of kind stay), duration in ms is the video's (the audio's without video), width and height
// the frame's. A movie without frames or a sound without samples (no duration) is refused as a
// failed "GetMovieInfo failed". A movie with video must suit the project's movie frame size ("Can't
// add clip. Incorrect video frame size!" otherwise).
bool ProbeMovieFile(const QString& path, quint32& kind, double& durationMs, int& width, int& height);
// Reads the picture's header and gives its size; its pixels are not decoded here. A picture too
// large for the editor is refused with its size and the limit (PictureTooLargeText).
bool ProbeStillImage(const QString& path, int& width, int& height);
// "The picture is too large (9000 x 6000 pixels). Pictures of at most 8192 x 8192 pixels can be added."
QString PictureTooLargeText(int width, int height);
// Whether a probe could have given the file at path this kind, as far as the players go: a movie
// bit as the name's extension says (AVI and WAV movies, the import list's still pictures) and a
// stream of that kind of file (a movie's video, alpha or sound; a still's picture). A live source,
// and a file whose extension makes no source, are not judged here (true).
bool IsKindOfFile(quint32 kind, const QString& path, const QStringList& importExtensions);
// Fills a fresh source from the file at path: name, full path, size, modified text, kind,
// duration, frame size and icon. The wait cursor shows while a component reads the file. False, with
// the source in an unspecified state, when the file is not a source or its probe fails.
bool ProbeSourceFile(const QString& path, CSrc& source, const QStringList& importExtensions);
