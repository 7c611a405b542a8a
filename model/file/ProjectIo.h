#pragma once
// Saving and opening project files (.svl) for the document: the document's side of the New, Open,
// Save and Save As commands.
//
// Saving writes the whole file into one buffer, the clips straight from their tracks, checks those
// bytes with the reader (nothing that the reader would refuse or put right is written), and puts
// them in place through a temporary file that is flushed, synced and renamed over the target only
// when every byte is on the disk: a failed save (a full disk included) leaves the previous file
// exactly as it was, tells the user why, and the document keeps its path and its modified flag, so
// that closing still asks to save.
//
// Opening reads and checks the whole file before the open project changes. Then the project is
// emptied and rebuilt from it: settings, tracks, window and bar layout, favourites, tree
// directories, sources and clips bound to their tracks and sources by number. Each source is
// looked for at its path relative to the file's own directory, then at its stored full path (a
// project moved away from its media), then by name beside the project when the file came from
// Windows with a drive or network path (the files of a large collection are looked up on the
// helper threads of CUndoCapturePool first); only then is the user asked through the missing-source
// resolver, offered the files of that name in the directories picked earlier in the same open.
// "Skip All" spares the questions for the rest of that open only. Clips that overlap others of
// their track are left out with one message, and the project is then left modified. A file that
// cannot be read as a project leaves the untitled default project, and the message says what in
// the file is wrong and where.
//
// The frame and the clip collection bar take part through their registered interfaces; without
// them (no window, tests) the layout read last is kept and written back by the next save.
#include "model/file/MissingSourceResolver.h"
#include "model/file/ProjectFileContents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

class CFilm;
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
    // "Can't save the active project" / "Save project" with the reason on a second line; nothing
    // else changes.
    bool SaveProject(const QString& path);
    // The project written to another file the same way (checked, all or nothing), with no box: the
    // document keeps its own path and modified flag, and the layout written last stays as it was.
    // Relative source paths are made against the copy's directory. reason says why it failed.
    bool SaveCopy(const QString& path, QString& reason);
    // Open. Every outcome leaves a usable project; NotRead and Failed show "Can't restore saved
    // project" / "Restore project" (a damaged clip block shows "Data error." / "Open Project" first),
    // with what the reader found wrong on a second line. Opened leaves the project unmodified unless
    // clips of the file could not be placed.
    OpenResult OpenProject(const QString& path);

    // ---- the steps
    // The project as the file will hold it, against the document's project directory. Numbers the
    // tracks, sources and clips (the numbers stay in them afterwards).
    ProjectFileContents CollectContents();
    // The file's bytes of the project: CProjectFile::Write(CollectContents()), byte for byte, with
    // the clips written straight from their tracks into the file's one buffer. Numbers as
    // CollectContents does.
    QByteArray ProjectFileBytes();
    // Empties the project and rebuilds it from checked contents, resolving sources against the
    // document's project directory (the contents' texts move into the project). spentBytes, a block
    // whose content is no longer needed (the file's bytes once read), lends its pages to the lists
    // that place and bind the clips, and goes once the clips are bound. False leaves a project that
    // the caller must replace.
    bool LoadProject(ProjectFileContents contents, QByteArray spentBytes = QByteArray());
    bool LoadSourceCollection(const std::vector<ProjectFileSource>& sources);
    // Takes the data of the file at path into the source (telling the user when it differs).
    bool ReprobeSource(CSrc& source, const QString& path);
    // Each directory (ending with "/") followed by the file name, where a regular file is there.
    static QStringList FindSourceCandidates(const QStringList& directories, const QString& fileName);
    // The two dialogs of a missing source and what their answers do.
    bool BrowseForMissingSource(std::unique_ptr<CSrc> source, QStringList& directories,
                                std::vector<std::unique_ptr<CSrc>>& found);
    bool ChooseMissingSourceCandidate(std::unique_ptr<CSrc> source, QStringList& directories,
                                      const QStringList& candidates, std::vector<std::unique_ptr<CSrc>>& found);
    // Clips that overlap one placed before them on their track are left out, and the user is told
    // once how many (UnplacedClipCount).
    // Each clip placed counts one more use of its source.
    // Given spareClips (a replaced project's, CStrovanderDoc::ClearProject), the clips are made of
    // them, each renewed (CFilm::Renew) as it is taken, as long as they last. The lists that order
    // and bind them take their room from room.
    bool LoadClips(std::vector<ProjectFileClip> clips, std::vector<std::unique_ptr<CFilm>>* spareClips = nullptr,
                   std::pmr::memory_resource* room = std::pmr::get_default_resource());
    int UnplacedClipCount() const { return m_nUnplacedClips; }

    // A stored source path against the document's project directory.
    QString MakeAbsolutePath(const QString& storedPath) const;

    // The layout written without a frame or bar to ask: the one read or written last.
    const FrameWindowLayout& GetWindowLayout() const { return m_window; }
    const ClipCollectionBarLayout& GetClipCollectionBarLayout() const { return m_bar; }

protected:
    // Writes the bytes over the file at path, all or nothing (a temporary file synced and renamed on
    // success). Refuses a path that holds anything but a regular file. reason says why it failed.
    virtual bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString& reason);

private:
    // A source's file as a look-up on a helper thread found it (done), or not looked up yet.
    struct SourceLookup
    {
        QString located; // empty: none of its places holds a regular file
        QString modified;
        bool done = false;
    };
    // A collection of this many sources or more is looked up on the helper threads, this many a turn.
    static constexpr std::size_t kParallelLookups = 64;

    // CollectContents without the clips.
    ProjectFileContents CollectSettings();
    // Collects, checks and writes the project to target, against target's directory (which the
    // document keeps as its path afterwards: the callers restore what they need).
    bool WriteProjectFileTo(const QString& target, ProjectFileContents& contents, QString& reason);
    // The file of settings (CollectSettings) followed by the project's clips.
    QByteArray WriteProjectFile(const ProjectFileContents& settings);
    void FailOpen(const QString& reason);
    void ApplyHead(const ProjectFileHead& head);
    void ApplyTracks(const std::vector<ProjectFileTrack>& tracks);
    void ApplyFavourites(const std::vector<ProjectFileFavourite>& favourites);
    void ApplyTreeDirs(const std::vector<ProjectFileTreeDir>& dirs);
    void ApplyLoadedProject();
    // Where the stored relative path may name the file: as it is, with Windows separators turned
    // into "/", and for a Windows drive or network path its file name in the project's directory.
    QStringList StoredPathCandidates(const QString& storedPath) const;
    // The stored path's candidates, then the stored full path.
    QStringList SourcePathCandidates(const CSrc& source) const;
    // The first candidate that holds a regular file, with its modified text; empty for none. Reads
    // only, so it may run on a helper thread while the calling thread waits.
    QString LocateSource(const CSrc& source, QString& modified) const;
    // Found at its stored place (relative to the project, its full path, or beside the project by
    // name for a Windows absolute path): to the found list, after a re-probe when its file changed
    // or its stored kind is one the file cannot have (IsKindOfFile); a failed re-probe drops it.
    // Not found: to the missing list. lookup is where a look-up found the file beforehand (null or
    // not done: looked up now). quiet becomes false once the source is re-probed (which may show a box).
    bool CheckLoadedSource(std::unique_ptr<CSrc> source, const SourceLookup* lookup,
                           std::vector<std::unique_ptr<CSrc>>& missing, std::vector<std::unique_ptr<CSrc>>& found,
                           bool& quiet);
    QString MissingFileText(const CSrc& source) const;
    bool SettleMissingAnswer(std::unique_ptr<CSrc> source, const MissingSourceAnswer& answer,
                             QStringList& directories, std::vector<std::unique_ptr<CSrc>>& found);

    CStrovanderDoc& m_doc;
    FrameWindowLayout m_window;
    ClipCollectionBarLayout m_bar;
    int m_nUnplacedClips = 0; // of the last LoadClips
};
