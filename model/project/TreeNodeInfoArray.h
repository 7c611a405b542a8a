#pragma once
// The document's tree-directory records (CStrovanderDoc::m_treeDirs) and the operations the
// directory tree keeps them with. A view over the records: the document owns them.
//
// Records are found by path, compared exactly (with case: /a and /A are two directories). A null
// record or one with an empty path is an empty slot: the lookups pass over it and it keeps its
// place, so that the settings and the project file write back what they read. When a path has
// more than one record (a file may hold that), the first one counts and the others are kept as
// they are.
#include "model/project/TreeNodeInfo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CTreeNodeInfoArray
{
public:
    using Records = std::vector<std::unique_ptr<CTreeNodeInfo>>;

    explicit CTreeNodeInfoArray(Records& records) : m_records(records) {}

    // The first record of the path; nullptr for none or an empty path.
    CTreeNodeInfo* Find(const QString& path) const;
    // Appends a record unless the path has one; the path's record either way (nullptr for an empty
    // path, which gets none).
    CTreeNodeInfo* AddUnique(const QString& path, int stateImage, int expanded);
    // Destroys every record of the path.
    void RemoveByPath(const QString& path);
    // The path's record loses its favourite mark (image 1).
    void ResetStateByPath(const QString& path);
    void SetStateByPath(const QString& path, int stateImage);
    void SetExpandedByPath(const QString& path, int expanded);

    // The first record of every path, for many lookups in a row; good until records are added or
    // removed.
    QHash<QString, CTreeNodeInfo*> IndexByPath() const;
    // The directories of one listing, in their order: each path's record (appended when the path has
    // none) takes its mark (stateImages[i], plain where the list is short) and starts collapsed.
    // What AddUnique and setting the two values would do path by path, in one pass over the records
    // that hashes only those that may be listed paths.
    void RegisterListed(const QStringList& paths, const std::vector<int>& stateImages);
    // Destroys every record of any of the paths, in one pass.
    void RemoveByPaths(const QSet<QString>& paths);

    // A folder is closed: every record below it becomes collapsed as well, so that nothing the user
    // closed opens again at the next start. Records below one of separateRoots (tree roots that lie
    // below the folder and show their directories on their own) are left alone.
    void CollapseBelow(const QString& path, const QStringList& separateRoots);

    // The directories to open again, in record order, as a list of their own: expansion adds records
    // to the array, so whoever reopens them walks this copy. A path is taken once, when its (first)
    // record is expanded and something exists at the path.
    QStringList PathsToReopen() const;

    // Records made from the two lists of the settings ("" and 0 are an empty record), no further than
    // the shorter list.
    static Records FromLists(const QStringList& paths, const std::vector<quint32>& expansions);

private:
    Records& m_records;
};
