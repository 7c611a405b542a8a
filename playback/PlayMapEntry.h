#pragma once
// The opened board player of one source file: a movie player for a movie (AVI or WAV), a still-image
// player for a picture. Opened once when the source joins the clip collection and kept in the play
// map, so that playback and the previews hand the same player to the board every time.
#include <QString>

#include <memory>

class CSrc;
class IPlayStillImage;
class IQelPlayMovie;

class CPlayMapEntry
{
public:
    explicit CPlayMapEntry(const QString& path);
    ~CPlayMapEntry();
    CPlayMapEntry(const CPlayMapEntry&) = delete;
    CPlayMapEntry& operator=(const CPlayMapEntry&) = delete;

    // Creates and opens the player that fits the source's kind, with the entry's path. False when the
    // player cannot be created or opened; a player created but not opened stays until the entry goes.
    // Shows nothing.
    bool Open(const CSrc& source);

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
