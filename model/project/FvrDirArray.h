#pragma once
// The document's favourite directories (CStrovanderDoc::m_favourites) and the operations the source
// browser keeps them with. A view over the list: the document owns the favourites.
//
// Paths compare exactly, with case (/a and /A are two directories); names are ordered without regard
// to case. Row n of the favourites list shows favourite n.
#include "model/project/FvrDirObject.h"

#include <QString>

#include <memory>
#include <vector>

class CFvrDirArray
{
public:
    using Favourites = std::vector<std::unique_ptr<CFvrDirObject>>;

    explicit CFvrDirArray(Favourites& favourites) : m_favourites(favourites) {}

    int Count() const { return static_cast<int>(m_favourites.size()); }
    // The favourite at an index; nullptr outside the list.
    CFvrDirObject* At(int index) const;
    // The index of a favourite of the list; -1 for anything else.
    int IndexOf(const CFvrDirObject* favourite) const;

    // A new favourite with filter 0 before the first one whose name compares greater without regard
    // to case, else at the end (so equal names keep their order of arrival). Its index.
    int AddSorted(const QString& path, const QString& name);
    // Destroys every favourite of the path, from the last to the first.
    void RemoveByPath(const QString& path);
    // Destroys one favourite of the list; false when it is not one.
    bool Remove(const CFvrDirObject* favourite);
    // A copy (path, name, filter) appended at the end; its index, -1 for an index outside the list.
    int Duplicate(int index);
    // Whether a favourite other than except has the path.
    bool HasPath(const QString& path, const CFvrDirObject* except = nullptr) const;

    // A chosen directory as a favourite keeps it: without "." and ".." parts and without a trailing
    // separator, except for the root "/" itself.
    static QString StoredPath(const QString& path);

private:
    Favourites& m_favourites;
};
