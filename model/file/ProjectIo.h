#pragma once
// Saving and opening project files (.svl) for the document: the document's side of the New, Open,
// Save and Save As commands.
//
// Saving writes the whole file in memory, reads it back as a check, and puts it in place through a
// temporary file that is renamed over the target only when everything was written: a failed save
// leaves the previous file exactly as it was, and the document keeps its path and its modified
// flag, so that closing still asks to save.
//
// Opening reads and checks the whole file before the open project changes. Then the project is
// emptied and rebuilt from it: settings, tracks, window and bar layout, favourites, tree
// directories, sources (each re-found on disk, relative to the file's own directory, and asked for
// through the missing-source resolver when gone) and clips bound to their tracks and sources by
// number. A file that cannot be read as a project leaves the untitled default project.
//
// The frame and the clip collection bar take part through their registered interfaces; without
// them (no window, tests) the layout read last is kept and written back by the next save.
#include "model/file/MissingSourceResolver.h"
#include "model/file/ProjectFileContents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class CSrc;
class CStrovanderDoc;

class CProjectIo
{
public:
    enum class OpenResult {
        Opened,   // the project is the file's; the document takes its path, not modified
        NotRead,  // no readable regular file at the path: the open project stays as it was
        Failed,   // the file is no project: the untitled default project replaces the open one
    };

    // Larger files are not read.
    static constexpr qint64 kMaxProjectFileBytes = qint64(256) << 20;

    explicit CProjectIo(CStrovanderDoc& doc);
    virtual ~CProjectIo();
    CProjectIo(const CProjectIo&) = delete;
    CProjectIo& operator=(const CProjectIo&) = delete;

    // ---- the commands
    // Save and Save As. Success: the document takes the path and is no longer modified. Failure:
    // "Can't save the active project" / "Save project"; nothing else changes.
    bool SaveProject(const QString& path);
    // Open. Every outcome leaves a usable project; NotRead and Failed show "Can't restore saved
    // project" / "Restore project" (a damaged clip block shows "Data error." / "Open Project" first).
    OpenResult OpenProject(const QString& path);

    // ---- the steps
    // The project as the file will hold it, against the document's project directory. Numbers the
    // tracks, sources and clips (the numbers stay in them afterwards).
    ProjectFileContents CollectContents();
    // Empties the project and rebuilds it from checked contents, resolving sources against the
    // document's project directory. False leaves a project that the caller must replace.
    bool LoadProject(const ProjectFileContents& contents);
    bool LoadSourceCollection(const std::vector<ProjectFileSource>& sources);
    // Found at its stored place (relative to the project, or absolute): to the found list, after a
    // re-probe when its file changed (a failed re-probe drops it). Not found: to the missing list.
    bool CheckLoadedSource(std::unique_ptr<CSrc> source, std::vector<std::unique_ptr<CSrc>>& missing,
                           std::vector<std::unique_ptr<CSrc>>& found);
    // Takes the data of the file at path into the source (telling the user when it differs).
    bool ReprobeSource(CSrc& source, const QString& path);
    // Each directory (ending with "/") followed by the file name, where a regular file is there.
    static QStringList FindSourceCandidates(const QStringList& directories, const QString& fileName);
    // The two dialogs of a missing source and what their answers do.
    bool BrowseForMissingSource(std::unique_ptr<CSrc> source, QStringList& directories,
                                std::vector<std::unique_ptr<CSrc>>& found);
    bool ChooseMissingSourceCandidate(std::unique_ptr<CSrc> source, QStringList& directories,
                                      const QStringList& candidates, std::vector<std::unique_ptr<CSrc>>& found);
    bool LoadClips(const std::vector<ProjectFileClip>& clips);

    // A stored source path against the document's project directory.
    QString MakeAbsolutePath(const QString& storedPath) const;

    // The layout written without a frame or bar to ask: the one read or written last.
    const FrameWindowLayout& GetWindowLayout() const { return m_window; }
    const ClipCollectionBarLayout& GetClipCollectionBarLayout() const { return m_bar; }

protected:
    // Writes the bytes over the file at path, all or nothing (a temporary file renamed on success).
    // Refuses a path that holds anything but a regular file.
    virtual bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

private:
    void FailOpen();
    void ApplyHead(const ProjectFileHead& head, int trackCount);
    void ApplyTracks(const std::vector<ProjectFileTrack>& tracks);
    void ApplyFavourites(const std::vector<ProjectFileFavourite>& favourites);
    void ApplyTreeDirs(const std::vector<ProjectFileTreeDir>& dirs);
    void ApplyLoadedProject();
    // Where the stored relative path may name the file: as it is, and with Windows separators
    // turned into "/".
    QStringList StoredPathCandidates(const QString& storedPath) const;
    QString MissingFileText(const CSrc& source) const;
    bool SettleMissingAnswer(std::unique_ptr<CSrc> source, const MissingSourceAnswer& answer,
                             QStringList& directories, std::vector<std::unique_ptr<CSrc>>& found);

    CStrovanderDoc& m_doc;
    FrameWindowLayout m_window;
    ClipCollectionBarLayout m_bar;
};
