// The open's check of the project's source collection: where each stored source is now (its stored
// paths, then beside the project), whether it is still the file that was saved, and what the user
// answers for a source that is missing. Part of CProjectIo; see ProjectIo.h.
#include "model/file/ProjectIo.h"

#include "model/document/StrovanderDoc.h"
#include "model/file/MissingSourceResolver.h"
#include "model/file/ProjectPaths.h"
#include "model/file/RegularFiles.h"
#include "model/file/SourceProbe.h"
#include "model/panes/FilterExtensions.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Src.h"
#include "model/project/UndoCapturePool.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

const QString kLoadClipCollection = QStringLiteral("Load Clip Collection");

} // namespace

QString CProjectIo::MakeAbsolutePath(const QString& storedPath) const
{
    return ::MakeAbsolutePath(storedPath, m_doc.GetProjectDir());
}

QStringList CProjectIo::StoredPathCandidates(const QString& storedPath) const
{
    QStringList paths{MakeAbsolutePath(storedPath)};
    if (IsWindowsAbsolutePath(storedPath)) {
        // Names nothing here, unless it is a file of this system named like a drive ("c:"); a file
        // of its name may have come along beside the project.
        if (!storedPath.contains(u'\\'))
            paths.append(m_doc.GetProjectDir() + u'/' + storedPath);
        const QString name = LastPathComponent(storedPath);
        if (!name.isEmpty())
            AddUniqueString(paths, m_doc.GetProjectDir() + u'/' + name);
    } else if (storedPath.contains(u'\\')) {
        // A relative path written on Windows: "media\a.avi".
        AddUniqueString(paths, MakeAbsolutePath(ToSlashSeparators(storedPath)));
    }
    return paths;
}

QStringList CProjectIo::SourcePathCandidates(const CSrc& source) const
{
    QStringList paths = StoredPathCandidates(source.m_strRelativePath);
    // A project moved away from its media still finds each file where it was.
    if (source.m_strPath.startsWith(u'/'))
        AddUniqueString(paths, source.m_strPath);
    return paths;
}

QString CProjectIo::MissingFileText(const CSrc& source) const
{
    const QString& stored = source.m_strRelativePath;
    // A relative path written on Windows shows with this system's separators.
    return IsWindowsAbsolutePath(stored) ? stored : StoredPathCandidates(stored).constLast();
}

bool CProjectIo::LoadSourceCollection(const std::vector<ProjectFileSource>& sources)
{
    std::vector<std::unique_ptr<CSrc>> made;
    made.reserve(sources.size());
    for (const ProjectFileSource& in : sources) {
        auto& source = made.emplace_back(std::make_unique<CSrc>());
        source->m_nSaveNumber = in.number;
        source->m_strPath = in.fullPath;
        source->m_strRelativePath = in.relativePath;
        source->m_strName = in.name;
        source->m_strModified = in.modified;
        source->m_nKind = in.kind;
        source->m_dDuration = in.duration;
        source->m_nSize = in.size;
        source->m_nHeight = in.height;
        source->m_nWidth = in.width;
        source->m_nUseCount = 0;
    }
    // Each look-up is a system call: a large collection's files are looked up on the helper threads
    // first. Their answers serve as long as every check before has shown nothing (a box may stay up
    // for as long as the user likes, and a file may change meanwhile); after that each source is
    // looked up as its turn comes.
    std::vector<SourceLookup> lookups(made.size());
    if (made.size() >= kParallelLookups) {
        const std::size_t parts = (made.size() + kParallelLookups - 1) / kParallelLookups;
        CUndoCapturePool::Get().Run(parts, [&](std::size_t part) {
            const std::size_t end = std::min(made.size(), (part + 1) * kParallelLookups);
            for (std::size_t i = part * kParallelLookups; i < end; ++i) {
                try {
                    lookups[i].located = LocateSource(*made[i], lookups[i].modified);
                    lookups[i].done = true;
                } catch (...) {
                    lookups[i] = SourceLookup(); // looked up again in its turn
                }
            }
        });
    }
    std::vector<std::unique_ptr<CSrc>> found;
    std::vector<std::unique_ptr<CSrc>> missing;
    bool quiet = true;
    for (std::size_t i = 0; i < made.size(); ++i)
        CheckLoadedSource(std::move(made[i]), quiet ? &lookups[i] : nullptr, missing, found, quiet);

    // After "Skip All" the rest of this file's missing sources go without a question.
    QStringList directories; // chosen during this open, each ending with "/"
    for (auto& source : missing) {
        if (m_doc.m_bSkipMissingSources)
            break;
        const QString fileName = LastPathComponent(source->m_strName.isEmpty() ? source->m_strPath : source->m_strName);
        const QStringList candidates = FindSourceCandidates(directories, fileName);
        if (candidates.isEmpty())
            BrowseForMissingSource(std::move(source), directories, found);
        else
            ChooseMissingSourceCandidate(std::move(source), directories, candidates, found);
    }

    IFrameServices* frame = CViewRegistry::Instance().frame;
    for (auto& source : found) {
        if (frame && !frame->AddSourceToPlayMap(*source))
            continue; // the frame has told the user; the source is left out
        CSrc* added = m_doc.m_sources.emplace_back(std::move(source)).get();
        if (frame && (added->m_nKind & (CSrc::kAlphaVideo | CSrc::kVideo)))
            frame->AddFrameImageSource(*added);
    }
    return true;
}

QString CProjectIo::LocateSource(const CSrc& source, QString& modified) const
{
    for (const QString& path : SourcePathCandidates(source)) {
        if (IsRegularFile(path, modified))
            return path;
    }
    return QString();
}

bool CProjectIo::CheckLoadedSource(std::unique_ptr<CSrc> source, const SourceLookup* lookup,
                                   std::vector<std::unique_ptr<CSrc>>& missing,
                                   std::vector<std::unique_ptr<CSrc>>& found, bool& quiet)
{
    QString modified; // of the located file, from the look-up that found it
    const QString located = lookup && lookup->done ? lookup->located : LocateSource(*source, modified);
    if (lookup && lookup->done)
        modified = lookup->modified;
    if (located.isEmpty()) {
        missing.push_back(std::move(source)); // asked about once every source is checked
        return false;
    }
    const bool changed = modified != source->m_strModified;
    if (changed)
        UiServices().MessageBox(QStringLiteral("Source file ") + source->m_strPath + QStringLiteral(" \n was modified."),
                                kLoadClipCollection, MsgIcon::Exclamation, MsgButtons::Ok);
    // A kind this file cannot have (from a damaged record or another writer) would give it a player
    // that cannot open it: the file's own probe puts the facts right, and says they differ from the
    // stored ones.
    if (changed || !IsKindOfFile(source->m_nKind, located, m_doc.m_importExtensions)) {
        quiet = false;
        if (!ReprobeSource(*source, located))
            return false;
    } else {
        source->m_strPath = located;
    }
    source->m_nIcon = GetShellIconIndex(source->m_strPath, kShellIconSmall);
    found.push_back(std::move(source));
    return true;
}

bool CProjectIo::ReprobeSource(CSrc& source, const QString& path)
{
    if (!IsRegularFile(path))
        return false;
    CSrc fresh;
    if (!ProbeSourceFile(path, fresh, m_doc.m_importExtensions))
        return false;
    if (fresh.m_nKind != source.m_nKind || fresh.m_nHeight != source.m_nHeight
        || fresh.m_dDuration != source.m_dDuration || fresh.m_nWidth != source.m_nWidth) {
        UiServices().MessageBox(QStringLiteral("Source file ") + path + QStringLiteral(" \n has different parameters."),
                                kLoadClipCollection, MsgIcon::Exclamation, MsgButtons::Ok);
    }
    source.m_strPath = path;
    source.m_strName = fresh.m_strName;
    source.m_nKind = fresh.m_nKind;
    source.m_dDuration = fresh.m_dDuration;
    source.m_nSize = fresh.m_nSize;
    source.m_strModified = fresh.m_strModified;
    source.m_nIcon = fresh.m_nIcon;
    source.m_nHeight = fresh.m_nHeight;
    source.m_nWidth = fresh.m_nWidth;
    return true;
}

QStringList CProjectIo::FindSourceCandidates(const QStringList& directories, const QString& fileName)
{
    QStringList candidates;
    if (fileName.isEmpty())
        return candidates;
    for (const QString& directory : directories) {
        const QString path = directory + fileName;
        if (IsRegularFile(path))
            candidates.append(path);
    }
    return candidates;
}

bool CProjectIo::BrowseForMissingSource(std::unique_ptr<CSrc> source, QStringList& directories,
                                        std::vector<std::unique_ptr<CSrc>>& found)
{
    const QString text = MissingFileText(*source);
    const MissingSourceAnswer answer = MissingSourceResolver().BrowseForMissingSource(text, text);
    return SettleMissingAnswer(std::move(source), answer, directories, found);
}

bool CProjectIo::ChooseMissingSourceCandidate(std::unique_ptr<CSrc> source, QStringList& directories,
                                              const QStringList& candidates, std::vector<std::unique_ptr<CSrc>>& found)
{
    const QString text = MissingFileText(*source);
    const MissingSourceAnswer answer = MissingSourceResolver().ChooseMissingSourceCandidate(text, text, candidates);
    return SettleMissingAnswer(std::move(source), answer, directories, found);
}

bool CProjectIo::SettleMissingAnswer(std::unique_ptr<CSrc> source, const MissingSourceAnswer& answer,
                                     QStringList& directories, std::vector<std::unique_ptr<CSrc>>& found)
{
    switch (answer.result) {
    case MissingSourceAnswer::kChosen: {
        if (!ReprobeSource(*source, answer.path))
            return false;
        QString directory = answer.directory;
        if (directory.isEmpty() || !directory.endsWith(u'/'))
            directory = DirectoryWithSeparator(answer.path);
        if (!directory.isEmpty())
            AddUniqueString(directories, directory);
        source->m_nIcon = GetShellIconIndex(source->m_strPath, kShellIconSmall);
        found.push_back(std::move(source));
        return true;
    }
    case MissingSourceAnswer::kSkipAll:
        m_doc.m_bSkipMissingSources = true;
        return false;
    default: // "Skip", a cancelled dialog, or an answer that means nothing: the source is left out
        return false;
    }
}
