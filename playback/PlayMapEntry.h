#pragma once
// The opened board player of one source file: a movie player for a movie (AVI or WAV), a still-image
// player for a picture. Opened once when the source joins the clip collection and kept in the play
// map, so that playback and the previews hand the same player to the board every time. The entry
// belongs to its path: sources that share the path share it.
//
// A movie player counts in the play map's open-file set: when it is the least recently used of too
// many open movies its file and decoder close, and they open again when the player is next read.
// A still-image player holds no file open.
#include <QString>

#include <memory>

class COpenFileSet;
class CSrc;
class IPlayStillImage;
class IQelPlayMovie;

class CPlayMapEntry
{
public:
    explicit CPlayMapEntry(const QString& path);
    // Closes the movie's file: the board may still hold the player, and opens it again if it reads.
    ~CPlayMapEntry();
    CPlayMapEntry(const CPlayMapEntry&) = delete;
    CPlayMapEntry& operator=(const CPlayMapEntry&) = delete;

    // Creates and opens the player that fits the source's kind, with the entry's path; a movie player
    // that can close while idle joins openFiles (when given) first. False when the player cannot be
    // created or opened; a player created but not opened stays until the entry goes. Shows nothing.
    bool Open(const CSrc& source, COpenFileSet* openFiles = nullptr);

    const QString& GetPath() const { return m_strPath; }
    // Set for movie sources, else null.
    const std::shared_ptr<IQelPlayMovie>& GetMovie() const { return m_pMovie; }
    // Set for every other source, else null.
    const std::shared_ptr<IPlayStillImage>& GetStillImage() const { return m_pStillImage; }

private:
    std::shared_ptr<IQelPlayMovie> m_pMovie;
    std::shared_ptr<IPlayStillImage> m_pStillImage;
    QString m_strPath;
};
