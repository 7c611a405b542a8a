#include "model/project/TreeNodeInfoArray.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// The directory that holds path ("/a" for "/a/b", "/" for "/a"); "" for the root and for a path
// without a separator.
QString ParentDirectory(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || path == QLatin1String("/"))
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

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

QStringList CTreeNodeInfoArray::PathsToReopen() const
{
    QHash<QString, const CTreeNodeInfo*> first;
    for (const auto& record : m_records) {
        if (record && !record->m_strPath.isEmpty() && !first.contains(record->m_strPath))
            first.insert(record->m_strPath, record.get());
    }
    QStringList paths;
    for (const auto& record : m_records) {
        if (!record || record->m_strPath.isEmpty() || first.value(record->m_strPath) != record.get())
            continue;
        if (record->m_nExpanded == 0 || !QFileInfo::exists(record->m_strPath))
            continue;
        bool underClosedFolder = false;
        for (QString above = ParentDirectory(record->m_strPath); !above.isEmpty(); above = ParentDirectory(above)) {
            const CTreeNodeInfo* parent = first.value(above);
            if (parent && parent->m_nExpanded == 0) {
                underClosedFolder = true;
                break;
            }
        }
        if (!underClosedFolder)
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
