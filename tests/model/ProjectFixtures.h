#pragma once
// Fixtures of the project file tests: an independent byte builder for the file layout, a temporary
// project directory, and stand-ins for the missing-source dialogs, the main frame and the clip
// collection bar.
#include "model/file/MissingSourceResolver.h"
#include "model/file/ProjectFileContents.h"
#include "model/panes/PaneInterfaces.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Src.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>

#include <cstring>
#include <deque>
#include <set>
#include <vector>

namespace ProjectFixtures {

// Little-endian bytes, written from the file layout by hand (not by the project writer).
class CByteBuilder
{
public:
    // Each writer returns *this so fields chain in file order; a negative int32 is written in its
    // two's-complement form.
    CByteBuilder& I32(qint32 v) { return Raw(quint32(v), 4); }
    CByteBuilder& U32(quint32 v) { return Raw(v, 4); }
    CByteBuilder& U16(quint16 v) { return Raw(v, 2); }
    CByteBuilder& Byte(quint8 v) { return Raw(v, 1); }
    // A boolean takes four bytes, 1 or 0, not one byte.
    CByteBuilder& Bool(bool v) { return I32(v ? 1 : 0); }
    CByteBuilder& F64(double v)
    {
        quint64 bits = 0;
        // The IEEE bit pattern is copied rather than converted, so 1.0 is written as 00 00 00 00
        // 00 00 F0 3F.
        std::memcpy(&bits, &v, 8);
        return Raw(bits, 8);
    }
    // 8-bit text: length below 255 in one byte; 255..65,533 as 0xFF + uint16; else 0xFF, 0xFFFF, uint32.
    CByteBuilder& Str(const QString& text)
    {
        // The length counts UTF-8 bytes, not characters: "é" is one character but two bytes, so
        // its prefix is 2.
        const QByteArray bytes = text.toUtf8();
        const quint64 n = quint64(bytes.size());
        // Example: 300 bytes of text give FF 2C 01 and then the text; 70,000 bytes give FF FF FF
        // 70 11 01 00.
        if (n < 255) {
            Byte(quint8(n));
        } else if (n < 65534) {
            Byte(0xFF);
            U16(quint16(n));
        } else {
            Byte(0xFF);
            U16(0xFFFF);
            U32(quint32(n));
        }
        m_bytes.append(bytes);
        return *this;
    }
    // Four int32 values, in the order left, top, right, bottom.
    CByteBuilder& Rect(const ScreenRect& r) { return I32(r.left).I32(r.top).I32(r.right).I32(r.bottom); }
    const QByteArray& Bytes() const { return m_bytes; }
    qsizetype Size() const { return m_bytes.size(); }

private:
    // Emits the low n bytes of v, least significant first; any higher bytes are dropped.
    CByteBuilder& Raw(quint64 v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_bytes;
};

// The file of a project, field by field in the order of the layout tables.
inline QByteArray BuildProjectBytes(const ProjectFileContents& c)
{
    CByteBuilder b;
    const ProjectFileHead& h = c.head;
    // Head fields come in layout order; workAreaStop is written before workAreaStart.
    b.I32(h.minorVersion).U16(h.snapshotsType).F64(h.slideShowDuration).F64(h.stillImageDuration).F64(h.liveDuration);
    b.F64(h.workAreaStop).F64(h.workAreaStart).F64(h.projectSize).F64(h.timeMark);
    b.Bool(h.exclusiveSolo).Bool(h.pickRedLine).I32(h.timeDisplayMode).F64(h.rangeStart).F64(h.rangeStop);
    b.I32(h.playbackStartType).I32(h.loadClipFilterIndex).I32(h.loadSourceFilterIndex).I32(h.undoDepth);
    // Each list is preceded by its count as int32, so an empty vector writes only a 0 and its loop
    // adds nothing.
    b.I32(h.repeatClipValue).I32(h.firstVisibleTrack).I32(h.dirViewFilterIndex).I32(qint32(c.tracks.size()));
    for (const ProjectFileTrack& t : c.tracks) {
        // In a track, the name is the only field whose length varies; every other field has a
        // fixed width.
        b.U32(t.kind).I32(t.height).I32(t.state).Str(t.name).Bool(t.shown).I32(t.direction).I32(t.precision);
        b.I32(t.regionLeft).I32(t.regionTop).I32(t.regionHeight).I32(t.regionWidth).F64(t.speed).I32(t.number);
        b.F64(t.fadeIn).F64(t.fadeOut).F64(t.volume);
    }
    b.Rect(c.window.frameRect).Rect(c.window.viewerRect).I32(c.window.viewerState);
    const ClipCollectionBarLayout& bar = c.clipCollectionBar;
    b.I32(bar.dockState).I32(bar.position.x()).I32(bar.position.y());
    // Three sizes in the order vertical, horizontal, floating, each written as width then height.
    for (const QSize& s : {bar.verticalSize, bar.horizontalSize, bar.floatingSize})
        b.I32(s.width()).I32(s.height());
    // Pane flags and widths are written one per element with no count before them, unlike the
    // lists that follow.
    for (bool shown : bar.paneShown)
        b.Bool(shown);
    for (int width : bar.paneWidth)
        b.I32(width);
    b.I32(qint32(c.favourites.size()));
    for (const auto& f : c.favourites)
        b.Str(f.name).Str(f.path).I32(f.filterIndex);
    b.I32(qint32(c.treeDirs.size()));
    for (const auto& d : c.treeDirs)
        b.Str(d.path).Bool(d.expanded);
    b.I32(qint32(c.sources.size()));
    for (const auto& s : c.sources) {
        // The modified time of a source is written as text, with the same length prefix as the
        // other strings.
        b.I32(s.number).Str(s.fullPath).Str(s.relativePath).Str(s.name).Str(s.modified).U32(s.kind);
        b.F64(s.duration).U32(s.size).I32(s.height).I32(s.width);
    }
    b.I32(qint32(c.clips.size()));
    for (const auto& k : c.clips) {
        b.I32(k.number).I32(k.sourceNumber).I32(k.trackNumber).Bool(k.selected).Str(k.name);
        b.F64(k.sourceLength).F64(k.start).F64(k.duration).F64(k.inPoint).F64(k.fadeIn).F64(k.fadeOut).F64(k.level);
        // The clip's links come last, preceded by their count.
        b.U32(k.flags).Bool(k.fadeInFromTrack).Bool(k.fadeOutFromTrack).I32(qint32(k.links.size()));
        for (qint32 link : k.links)
            b.I32(link);
    }
    return b.Bytes();
}

// A head that every check accepts.
inline ProjectFileHead ValidHead()
{
    // Every field not set here keeps ProjectFileHead's default; the work area 11000 to 14000 lies
    // inside the project size of 20000.
    ProjectFileHead h;
    h.snapshotsType = 0x204;
    h.slideShowDuration = 10000.0;
    h.stillImageDuration = 5000.0;
    h.liveDuration = 15000.0;
    h.workAreaStop = 14000.0;
    h.workAreaStart = 11000.0;
    h.projectSize = 20000.0;
    h.undoDepth = 100;
    return h;
}

// Sets only kind, height, name and number; every other field keeps its default.
inline ProjectFileTrack Track(quint32 kind, int height, const QString& name, int number)
{
    ProjectFileTrack t;
    t.kind = kind;
    t.height = height;
    t.name = name;
    t.number = number;
    return t;
}

// A directory for one test, with files in it.
class CProjectDir
{
public:
    // Returns false if the temporary directory could not be created, and Path then has no usable
    // base.
    bool IsValid() const { return m_dir.isValid(); }
    QString Path(const QString& relative = QString()) const
    {
        // Joins with '/', which Qt accepts on every platform; an empty relative path gives the
        // directory itself.
        return relative.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + relative;
    }
    QString MakeDir(const QString& relative) const
    {
        // mkpath also creates missing parents and accepts a directory that already exists; the
        // full path is returned either way.
        QDir().mkpath(Path(relative));
        return Path(relative);
    }
    // A file with some bytes and a last-write time of 02/03/2021 04:05:06 UTC, unless told otherwise.
    QString WriteFile(const QString& relative, const QByteArray& bytes = QByteArray("data"),
                      const QDateTime& modified = kModified()) const
    {
        const QString path = Path(relative);
        // Parents are made first, so a path such as "a/b/c.txt" works even in an empty tree.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An empty string tells the caller the file could not be opened.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        file.flush(); // before the time is set: writing later would change it
        file.setFileTime(modified, QFileDevice::FileModificationTime);
        file.close();
        return path;
    }
    static QDateTime kModified() { return QDateTime(QDate(2021, 3, 2), QTime(4, 5, 6), QTimeZone::utc()); }
    // The text form of kModified, with the day before the month.
    static QString kModifiedText() { return QStringLiteral("02/03/2021 04:05:06"); }

private:
    // QTemporaryDir removes the directory and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Answers the missing-source dialogs from a queue (Skip when empty) and records each question.
class CScriptedResolver : public IMissingSourceResolver
{
public:
    // One record per dialog call: candidateDialog tells which of the two dialogs was shown, and
    // candidates stays empty for the browse dialog.
    struct Question
    {
        bool candidateDialog = false;
        QString missingFile;
        QString initialPath;
        QStringList candidates;
    };

    // Installs this object as the resolver and puts back the previous one on destruction, so
    // nested resolvers must end in reverse order.
    CScriptedResolver() : m_previous(InstallMissingSourceResolver(this)) {}
    ~CScriptedResolver() override { InstallMissingSourceResolver(m_previous); }

    // Answers are used in the order they were queued, one per dialog of either kind.
    void Queue(int result, const QString& path = QString(), const QString& directory = QString())
    {
        m_answers.push_back({result, path, directory});
    }
    MissingSourceAnswer BrowseForMissingSource(const QString& missingFile, const QString& initialPath) override
    {
        questions.push_back({false, missingFile, initialPath, {}});
        return Next();
    }
    MissingSourceAnswer ChooseMissingSourceCandidate(const QString& missingFile, const QString& initialPath,
                                                     const QStringList& candidates) override
    {
        questions.push_back({true, missingFile, initialPath, candidates});
        return Next();
    }

    std::vector<Question> questions;

private:
    MissingSourceAnswer Next()
    {
        if (m_answers.empty())
            return {};
        // Taking from the front keeps answers first in, first out.
        MissingSourceAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    IMissingSourceResolver* m_previous;
    std::deque<MissingSourceAnswer> m_answers;
};

// The main frame's part in opening and saving, recorded; registered while it lives.
class CFakeFrame : public IFrameServices
{
public:
    // Registering in the view registry makes this the frame that opening and saving reach; the
    // registration ends with the object.
    CFakeFrame() : m_registration(CViewRegistry::Instance().frame, this) {}

    // Always succeeds, copying out whatever the test put in `layout`.
    bool GetWindowLayout(FrameWindowLayout& out) const override
    {
        out = layout;
        return true;
    }
    void StoreProjectViewerPlacement(const ScreenRect& rect, int state) override
    {
        storedViewerRect = rect;
        storedViewerState = state;
        // `calls` records the order of the window steps, so a test can check their sequence as
        // well as their arguments.
        calls.push_back("store viewer");
    }
    void MoveFrameWindow(const ScreenRect& rect) override
    {
        movedTo = rect;
        calls.push_back("move frame");
    }
    void ApplyProjectViewerPlacement() override { calls.push_back("apply viewer"); }
    void ResizeProjectViewerBar(int trackCount) override
    {
        resizedFor = trackCount;
        calls.push_back("resize viewer");
    }
    void SetVideoSizeFromClip(const CFilm&) override { ++videoSizeCalls; }
    // Every source is recorded, refused ones too; only paths listed in refusedPaths make the
    // result false.
    bool AddSourceToPlayMap(const CSrc& source) override
    {
        playMap.push_back(source.m_strPath);
        return !refusedPaths.count(source.m_strPath);
    }
    void AddFrameImageSource(const CSrc& source) override { frameImageSources.push_back(source.m_strPath); }
    void RebuildTitleTasks(double timeMarkMs) override { titleTasksAt = timeMarkMs; }
    // Empties the same list that AddSourceToPlayMap fills, so afterwards it shows only additions
    // made after the clear.
    void ClearPlayMap() override { playMap.clear(); }

    FrameWindowLayout layout;
    ScreenRect storedViewerRect;
    // The -1 values and the default rectangles mean the matching call never came.
    int storedViewerState = -1;
    ScreenRect movedTo;
    int resizedFor = -1;
    int videoSizeCalls = 0;
    double titleTasksAt = -1.0;
    std::vector<QString> playMap;
    std::vector<QString> frameImageSources;
    std::set<QString> refusedPaths;
    mutable std::vector<std::string> calls;

private:
    CScopedRegistration<IFrameServices> m_registration;
};

// The clip collection bar's part, recorded; registered while it lives.
class CFakeClipCollection : public IClipCollectionPane
{
public:
    CFakeClipCollection() : m_registration(CViewRegistry::Instance().clipCollection, this) {}

    void SetFilterLabel(const QString&) override {}
    void RefillClipList() override { ++refills; }
    bool GetProjectLayout(ClipCollectionBarLayout& out) const override
    {
        out = layout;
        return true;
    }
    // Keeps only the last layout applied, overwriting any earlier one.
    void ApplyProjectLayout(const ClipCollectionBarLayout& in) override { applied = in; }
    void ApplyDockState(int state, QPoint position) override
    {
        dockState = state;
        dockPosition = position;
    }
    // Always reports success; each call only adds to the count.
    bool ResetSourceTree() override
    {
        ++treeResets;
        return true;
    }
    bool SelectTreePath(const QString& path) override
    {
        // Every path is accepted and kept in call order.
        selectedPaths.push_back(path);
        return true;
    }

    ClipCollectionBarLayout layout;
    ClipCollectionBarLayout applied;
    int dockState = -1;
    QPoint dockPosition;
    int treeResets = 0;
    int refills = 0;
    std::vector<QString> selectedPaths;

private:
    CScopedRegistration<IClipCollectionPane> m_registration;
};

} // namespace ProjectFixtures
