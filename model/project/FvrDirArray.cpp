/*
 * Edits and queries the favourite list the document owns, through the reference the array holds;
 * every change lands directly in the document's vector, and a pointer handed out stays valid until
 * its entry is erased.
 */
#include "model/project/FvrDirArray.h"

#include <QDir>

#include <algorithm>

CFvrDirObject* CFvrDirArray::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_favourites[std::size_t(index)].get();
}

int CFvrDirArray::IndexOf(const CFvrDirObject* favourite) const
{
    if (!favourite)
        return -1;
    for (int i = 0; i < Count(); ++i) {
        if (m_favourites[std::size_t(i)].get() == favourite)
            return i;
    }
    return -1;
}

int CFvrDirArray::AddSorted(const QString& path, const QString& name)
{
    // Example: with names Alpha and Delta, adding charlie stops at Delta, so the new favourite
    // gets index 1; null entries are passed over.
    auto at = std::find_if(m_favourites.begin(), m_favourites.end(), [&name](const auto& favourite) {
        return favourite && QString::compare(favourite->m_strName, name, Qt::CaseInsensitive) > 0;
    });
    at = m_favourites.insert(at, std::make_unique<CFvrDirObject>(path, name, 0));
    return static_cast<int>(at - m_favourites.begin());
}

void CFvrDirArray::RemoveByPath(const QString& path)
{
    // Walks backwards so that erasing an entry shifts only entries already checked.
    for (std::size_t i = m_favourites.size(); i-- > 0;) {
        if (m_favourites[i] && m_favourites[i]->m_strPath == path)
            m_favourites.erase(m_favourites.begin() + qsizetype(i));
    }
}

bool CFvrDirArray::Remove(const CFvrDirObject* favourite)
{
    const int index = IndexOf(favourite);
    if (index < 0)
        return false;
    // Erasing destroys the favourite, so the caller's pointer must not be used afterwards.
    m_favourites.erase(m_favourites.begin() + index);
    return true;
}

int CFvrDirArray::Duplicate(int index)
{
    const CFvrDirObject* original = At(index);
    if (!original)
        return -1;
    // The copy goes at the end rather than in name order.
    m_favourites.push_back(
        std::make_unique<CFvrDirObject>(original->m_strPath, original->m_strName, original->m_nFilterIndex));
    return Count() - 1;
}

bool CFvrDirArray::HasPath(const QString& path, const CFvrDirObject* except) const
{
    return std::any_of(m_favourites.begin(), m_favourites.end(), [&](const auto& favourite) {
        return favourite && favourite.get() != except && favourite->m_strPath == path;
    });
}

QString CFvrDirArray::StoredPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}
