#include "model/project/TreeNodeInfoArray.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Whether path lies below directory, by whole components.
bool IsBelow(const QString& path, const QString& directory)
{
    if (directory.isEmpty() || path.size() <= directory.size() || !path.startsWith(directory))
        return false;
    return directory.endsWith(u'/') || path[directory.size()] == u'/';
}

// Whether paths of one tree exist. Nothing can be below a folder that is not there, so once one is
// found missing the paths below it are answered without the disk: the folders of a disk that is
// not plugged in cost a look each, not one for each of their records. A path found missing has its
// parents looked at, up to one that is there, so that its siblings are answered too. The paths
// asked about must outlive the object: it keeps views of them.
class CPresence
{
public:
    bool Exists(QStringView path)
    {
        // Looked at already, as the parent of a path found missing.
        if (m_present.contains(path))
            return true;
        if (m_missing.contains(path))
            return false;
        for (QStringView above = Parent(path); !above.isEmpty(); above = Parent(above)) {
            if (m_present.contains(above))
                break;
            if (m_missing.contains(above))
                return false;
        }
        if (Look(path))
            return true;
        for (QStringView above = Parent(path); !above.isEmpty(); above = Parent(above)) {
            if (m_present.contains(above) || m_missing.contains(above) || Look(above))
                break;
        }
        return false;
    }

private:
    // The folder that holds the path; empty for a root or a path without one.
    static QStringView Parent(QStringView path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        return slash > 0 ? path.left(slash) : QStringView();
    }
    bool Look(QStringView path)
    {
        const bool exists = QFileInfo::exists(path.toString());
        (exists ? m_present : m_missing).insert(path);
        return exists;
    }

    QSet<QStringView> m_present;
    QSet<QStringView> m_missing;
};

} // namespace

CTreeNodeInfo* CTreeNodeInfoArray::Find(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    for (const auto& record : m_records) {
        if (record && record->m_strPath == path)
            return record.get();
    }
    return nullptr;
}

CTreeNodeInfo* CTreeNodeInfoArray::AddUnique(const QString& path, int stateImage, int expanded)
{
    if (path.isEmpty())
        return nullptr;
    if (CTreeNodeInfo* found = Find(path))
        return found;
    m_records.push_back(std::make_unique<CTreeNodeInfo>(path, stateImage, expanded));
    return m_records.back().get();
}

void CTreeNodeInfoArray::RemoveByPath(const QString& path)
{
    if (path.isEmpty())
        return;
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&path](const auto& record) { return record && record->m_strPath == path; }),
                    m_records.end());
}

void CTreeNodeInfoArray::ResetStateByPath(const QString& path)
{
    SetStateByPath(path, CTreeNodeInfo::kPlainImage);
}

void CTreeNodeInfoArray::SetStateByPath(const QString& path, int stateImage)
{
    if (CTreeNodeInfo* record = Find(path))
        record->m_nStateImage = stateImage;
}

void CTreeNodeInfoArray::SetExpandedByPath(const QString& path, int expanded)
{
    if (CTreeNodeInfo* record = Find(path))
        record->m_nExpanded = expanded;
}

QHash<QString, CTreeNodeInfo*> CTreeNodeInfoArray::IndexByPath() const
{
    QHash<QString, CTreeNodeInfo*> index;
    index.reserve(qsizetype(m_records.size()));
    for (const auto& record : m_records) {
        if (record && !record->m_strPath.isEmpty() && !index.contains(record->m_strPath))
            index.insert(record->m_strPath, record.get());
    }
    return index;
}

void CTreeNodeInfoArray::RegisterListed(const QStringList& paths, const std::vector<int>& stateImages)
{
    // Each listed path's first position in the listing, and what all of them share: a record can be
    // one of them only if it starts with that and is neither shorter nor longer than they are. A
    // folder's listing shares its folder, so every other record costs a length and a prefix
    // comparison, not a hash of its path.
    QHash<QString, qsizetype> firstListed; // 1 + the position
    firstListed.reserve(paths.size());
    std::vector<int> first(std::size_t(paths.size()), 0); // each position's first one (a folder holds fewer than INT_MAX)
    QStringView shared;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (path.isEmpty())
            continue;
        if (firstListed.isEmpty())
            shared = path;
        qsizetype& listed = firstListed[path];
        if (listed == 0)
            listed = i + 1;
        first[std::size_t(i)] = int(listed - 1);
        qsizetype same = 0;
        while (same < shared.size() && same < path.size() && shared[same] == path[same])
            ++same;
        shared = shared.first(same);
        shortest = std::min(shortest, path.size());
        longest = std::max(longest, path.size());
    }
    if (firstListed.isEmpty())
        return;
    // The first record of each listed path, at the path's first position.
    std::vector<CTreeNodeInfo*> records(std::size_t(paths.size()), nullptr);
    for (const auto& record : m_records) {
        if (!record)
            continue;
        const QString& path = record->m_strPath;
        if (path.size() < shortest || path.size() > longest || !QStringView(path).startsWith(shared))
            continue;
        const auto listed = firstListed.constFind(path);
        if (listed != firstListed.constEnd() && !records[std::size_t(*listed - 1)])
            records[std::size_t(*listed - 1)] = record.get();
    }
    m_records.reserve(m_records.size() + std::size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (path.isEmpty())
            continue;
        const int image = std::size_t(i) < stateImages.size() ? stateImages[std::size_t(i)] : CTreeNodeInfo::kPlainImage;
        CTreeNodeInfo*& record = records[std::size_t(first[std::size_t(i)])];
        if (!record) {
            m_records.push_back(std::make_unique<CTreeNodeInfo>(path, image, 0));
            record = m_records.back().get();
        }
        record->m_nStateImage = image;
        record->m_nExpanded = 0;
    }
}

void CTreeNodeInfoArray::RemoveByPaths(const QSet<QString>& paths)
{
    if (paths.isEmpty())
        return;
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&paths](const auto& record) {
                                       return record && !record->m_strPath.isEmpty() && paths.contains(record->m_strPath);
                                   }),
                    m_records.end());
}

void CTreeNodeInfoArray::CollapseBelow(const QString& path, const QStringList& separateRoots)
{
    for (const auto& record : m_records) {
        if (!record || !IsBelow(record->m_strPath, path))
            continue;
        const bool elsewhere = std::any_of(separateRoots.begin(), separateRoots.end(), [&](const QString& root) {
            return IsBelow(root, path) && (record->m_strPath == root || IsBelow(record->m_strPath, root));
        });
        if (!elsewhere)
            record->m_nExpanded = 0;
    }
}

QStringList CTreeNodeInfoArray::PathsToReopen() const
{
    QSet<QStringView> seen;
    CPresence presence;
    QStringList paths;
    for (const auto& record : m_records) {
        if (!record || record->m_strPath.isEmpty() || seen.contains(record->m_strPath))
            continue;
        seen.insert(record->m_strPath);
        if (record->m_nExpanded != 0 && presence.Exists(record->m_strPath))
            paths.append(record->m_strPath);
    }
    return paths;
}

CTreeNodeInfoArray::Records CTreeNodeInfoArray::FromLists(const QStringList& paths, const std::vector<quint32>& expansions)
{
    Records records;
    const std::size_t count = std::min(std::size_t(paths.size()), expansions.size());
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(std::make_unique<CTreeNodeInfo>(paths[qsizetype(i)], CTreeNodeInfo::kPlainImage,
                                                          expansions[i] != 0 ? 1 : 0));
    return records;
}
