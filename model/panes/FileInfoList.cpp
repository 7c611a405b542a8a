/*
 * Builds and holds the file viewer's list. ReadDirectory counts the directory's entries for
 * progress and walks its files with QDirIterator. It keeps the names MatchesFilter admits and
 * fills each CFileInfo from one fstatat relative to an open descriptor of the directory, falling
 * back to QFileInfo. It then sorts the files once by case-insensitive name. InsertSorted keeps
 * that same order for single additions, and At guards indexed access.
 */
#include "model/panes/FileInfoList.h"

#include "model/panes/FileTexts.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/SubdirectoryReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool NameBefore(const QString& a, const QString& b)
{
    // A strict case-insensitive order, shared by InsertSorted and the final sort so that both give
    // the same order.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// How many entries the directory holds besides "." and "..": an upper bound of its files, read
// from the entries alone.
int CountEntries(const QString& directory)
{
    DIR* entries = ::opendir(QFile::encodeName(directory).constData());
    if (!entries)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(entries))
        if (!CSubdirectoryReader::IsDotOrDotDot(entry->d_name))
            ++count;
    ::closedir(entries);
    return count;
}

} // namespace

const CFileInfo* CFileInfoList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[std::size_t(index)].get();
}

void CFileInfoList::InsertSorted(std::unique_ptr<CFileInfo> entry)
{
    // A null entry is dropped, not stored.
    if (!entry)
        return;
    // upper_bound finds the first entry whose name is greater, so a name equal but for case lands
    // after those already there. Example: with "a.wav" and "B.wav" present, "A.wav" goes between
    // them.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry->m_strName,
                                     [](const QString& name, const auto& e) { return NameBefore(name, e->m_strName); });
    m_entries.insert(at, std::move(entry));
}

bool CFileInfoList::MatchesFilter(const QString& fileName, const QStringList& extensions)
{
    // A name without a dot has extension "", so only "*" or an empty extension admits it.
    const QString extension = GetFileExtension(fileName);
    return std::any_of(extensions.begin(), extensions.end(), [&extension](const QString& e) {
        return e == QLatin1String("*") || QString::compare(e, extension, Qt::CaseInsensitive) == 0;
    });
}

void CFileInfoList::ReadDirectory(const QString& directory, const QStringList& extensions,
                                  const std::function<void(int done, int total)>& progress)
{
    m_entries.clear();
    // The old entries are cleared first, so an empty directory path or an empty extension list
    // leaves an empty list without touching the disk.
    if (directory.isEmpty() || extensions.isEmpty())
        return;
    // One entry's facts at a time: a folder of thousands is never held as a list of them.
    const QDir::Filters filter = QDir::Files | QDir::Hidden;
    const int total = CountEntries(directory);
    std::vector<std::unique_ptr<CFileInfo>> found;
    found.reserve(std::size_t(total));
    // The icon, size and date of each file come from one look at it, relative to its folder.
    const int folder = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The guard closes the descriptor on every way out of the function.
    const auto closeFolder = qScopeGuard([folder] {
        if (folder >= 0)
            ::close(folder);
    });
    int done = 0;
    for (QDirIterator entries(directory, filter); entries.hasNext();) {
        entries.next();
        if (progress)
            progress(std::min(done++, total), total);
        const QFileInfo file = entries.fileInfo();
        const QString name = file.fileName();
        if (!MatchesFilter(name, extensions))
            continue;
        struct stat facts {};
        std::unique_ptr<CFileInfo> entry;
        // With flags 0, fstatat follows symbolic links, so a link reports its target's mode, size
        // and write time.
        if (folder >= 0 && ::fstatat(folder, QFile::encodeName(name).constData(), &facts, 0) == 0) {
            entry = std::make_unique<CFileInfo>(GetShellIconIndex(file, facts.st_mode, kShellIconSmall), name,
                                                file.filePath());
            entry->m_nSize = facts.st_size;
            entry->m_strModified = FormatFileWriteTime(facts.st_mtim);
        } else {
            // Fallback when the folder could not be opened or the lookup failed;
            // GetFileModifiedText gives its placeholder text when stat fails too.
            entry = std::make_unique<CFileInfo>(GetShellIconIndex(file, kShellIconSmall), name, file.filePath());
            entry->m_nSize = file.size();
            entry->m_strModified = GetFileModifiedText(file);
        }
        found.push_back(std::move(entry));
    }
    // The order InsertSorted gives, at the cost of one sort.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return NameBefore(a->m_strName, b->m_strName); });
    // Until here the list stays empty, as it was cleared at the start, so progress callbacks see
    // no partial list.
    m_entries = std::move(found);
}
