// The directory tree's records over random folders and random walks through them, against the
// straightforward bookkeeping they were first kept with: every listed item looked up, added or
// removed one at a time by a search over all records. The tree may keep them any faster way, but
// the records (their order, paths, marks and flags), what the settings write of them, the items
// the tree shows and their buttons, the selection and the favourites must come out the same after
// every step.
#include "collection/DirTree.h"
#include "collection/DirTreeItemDelegate.h"
#include "model/panes/DirectoryListing.h"
#include "model/panes/FileSystemRoots.h"
#include "model/project/FvrDirArray.h"
#include "model/settings/ClipCollectionBarSettings.h"
#include "tests/collection/BrowserFixture.h"

#include <QSet>

#include <random>

namespace {

using BrowserTest::BrowserFixture;
using Records = std::vector<std::unique_ptr<CTreeNodeInfo>>;
using Favourites = std::vector<std::unique_ptr<CFvrDirObject>>;

// ---- the reference: the tree's record keeping done one item at a time

// The record operations as a search over all records.
struct LinearRecords
{
    // Each call to Linear() wraps the owning ReferenceTree's vector in a fresh LinearRecords,
    // which keeps no state of its own, so every operation edits that vector in place.
    Records& records;

    // Returns the first record in vector order whose path matches exactly. Null slots are skipped.
    // The comparison is case-sensitive, so "a" and "A" are different records. An empty path never
    // matches, so records with an empty path read from a file are never found.
    CTreeNodeInfo* Find(const QString& path) const
    {
        if (path.isEmpty())
            return nullptr;
        for (const auto& record : records) {
            if (record && record->m_strPath == path)
                return record.get();
        }
        return nullptr;
    }
    // When the path is already recorded, the existing record comes back unchanged and image and
    // expanded are ignored, which is why MakeItem sets both again afterwards. A new record is
    // appended, so records stay in the order their folders were first listed.
    CTreeNodeInfo* AddUnique(const QString& path, int image, int expanded)
    {
        if (path.isEmpty())
            return nullptr;
        if (CTreeNodeInfo* found = Find(path))
            return found;
        records.push_back(std::make_unique<CTreeNodeInfo>(path, image, expanded));
        return records.back().get();
    }
    // Drops every record with this path, including repeats that came from a file. Null slots and
    // records with an empty path stay where they are.
    void RemoveByPath(const QString& path)
    {
        if (path.isEmpty())
            return;
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const auto& record) { return record && record->m_strPath == path; }),
                      records.end());
    }
    // Only the first record with the path changes, so a later duplicate keeps the mark it was
    // loaded with.
    void SetStateByPath(const QString& path, int image)
    {
        if (CTreeNodeInfo* record = Find(path))
            record->m_nStateImage = image;
    }
    // As with marks, only the first matching record takes the flag; later duplicates keep theirs.
    void SetExpandedByPath(const QString& path, int expanded)
    {
        if (CTreeNodeInfo* record = Find(path))
            record->m_nExpanded = expanded;
    }
    // True only for paths strictly below the directory: equal paths are excluded, and the
    // character after the prefix must be '/' unless the directory already ends with one. For
    // example, directory "/w/a" gives false for "/w/ab" (character 4 is 'b') and true for
    // "/w/a/b".
    static bool IsBelow(const QString& path, const QString& directory)
    {
        if (directory.isEmpty() || path.size() <= directory.size() || !path.startsWith(directory))
            return false;
        return directory.endsWith(u'/') || path[directory.size()] == u'/';
    }
    // Clears the expanded flag of every record below the collapsed path, shown or not. The
    // exception is a record at or below another root that itself lies below the path, so a root
    // listed separately keeps its subtree's flags.
    void CollapseBelow(const QString& path, const QStringList& separateRoots)
    {
        for (const auto& record : records) {
            if (!record || !IsBelow(record->m_strPath, path))
                continue;
            const bool elsewhere = std::any_of(separateRoots.begin(), separateRoots.end(), [&](const QString& root) {
                return IsBelow(root, path) && (record->m_strPath == root || IsBelow(record->m_strPath, root));
            });
            if (!elsewhere)
                record->m_nExpanded = 0;
        }
    }
    // Each distinct non-empty path is decided by its first record only: the path is marked as seen
    // before the check, so an expanded duplicate after a collapsed first record is not reopened.
    // Paths that no longer exist on disk are left out, and record order is kept.
    QStringList PathsToReopen() const
    {
        QSet<QString> seen;
        QStringList paths;
        for (const auto& record : records) {
            if (!record || record->m_strPath.isEmpty() || seen.contains(record->m_strPath))
                continue;
            seen.insert(record->m_strPath);
            if (record->m_nExpanded != 0 && QFileInfo::exists(record->m_strPath))
                paths.append(record->m_strPath);
        }
        return paths;
    }
};

// The tree's items as plain nodes, expanded, collapsed, selected and marked the way the tree's
// handlers did it, each listed child registered and each removed child dropped on its own.
struct Node
{
    // The absolute path, compared by ExpectSame with the tree's GetItemPath.
    QString path;
    int image = CTreeNodeInfo::kPlainImage;
    // Mirrors the item's isExpanded and changes only through SetExpanded, so the handlers run
    // exactly when the flag flips.
    bool expanded = false;
    // Mirrors childIndicatorPolicy. MakeItem and the expand and collapse handlers overwrite this
    // default.
    QTreeWidgetItem::ChildIndicatorPolicy button = QTreeWidgetItem::ShowIndicator;
    // Not owning. RemoveChildren walks it up from the current node.
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

// The document's records and favourites together with the items the tree should show, changed step
// by step in the same way as the real tree so ExpectSame can compare every field.
class ReferenceTree
{
public:
    Records records;
    Favourites favourites;
    std::vector<std::unique_ptr<Node>> roots;
    // The selected node. RemoveChildren moves it to the collapsing node so it never points at a
    // destroyed child.
    Node* current = nullptr;
    QString selected;
    // The root last filled. An empty value means the file-system roots, and RefreshTree fills this
    // same root again.
    QString rootPath;

    // One root, expanded; or the file-system roots (as the tree starts).
    void FillTree(const QString& root)
    {
        // Nodes and the selection are dropped, but records are not: the records of earlier
        // listings remain, and MakeItem only adds to them or resets them.
        roots.clear();
        current = nullptr;
        selected.clear();
        rootPath = root;
        for (const QString& path : root.isEmpty() ? CFileSystemRoots::List() : QStringList{root})
            roots.push_back(MakeItem(nullptr, path));
        // Expanding the single root runs OnExpanded, which lists its subfolders and sets the
        // root's record to expanded.
        if (!root.isEmpty())
            SetExpanded(roots.front().get(), true);
    }
    void RefreshTree()
    {
        // Read before FillTree, because MakeItem resets the root's record to 0 and expanding it
        // changes flags again.
        const QStringList reopen = Linear().PathsToReopen();
        FillTree(rootPath);
        // Each path is selected in turn, which expands the chain of folders down to it. The last
        // path that succeeds keeps the selection.
        for (const QString& path : reopen)
            SelectPath(path);
    }
    // As the tree's items do: a change of the flag is announced, and the handler runs.
    void SetExpanded(Node* node, bool expanded)
    {
        // An unchanged flag runs no handler, so expanding an expanded node does not list it again.
        if (node->expanded == expanded)
            return;
        node->expanded = expanded;
        if (expanded)
            OnExpanded(node);
        else
            OnCollapsed(node);
    }
    bool SelectPath(const QString& path)
    {
        // Bad paths return false without changing anything: empty ones, ones outside every current
        // root, and ones CDirectoryListing will not list.
        const QString target = CDirectoryListing::NormalisePath(path);
        const QStringList rootPaths = RootPaths();
        if (target.isEmpty() || CFileSystemRoots::RootOf(target, rootPaths).isEmpty()
            || !CDirectoryListing::IsListableDirectory(target))
            return false;
        const QString root = CFileSystemRoots::RootOf(target, rootPaths);
        // RootPaths is built from roots in the same order, so the index found by indexOf names the
        // matching node.
        Node* node = roots[std::size_t(rootPaths.indexOf(root))].get();
        SetExpanded(node, true);
        // SkipEmptyParts drops the empty pieces that a trailing or doubled '/' would leave.
        for (const QString& component : target.mid(root.size()).split(u'/', Qt::SkipEmptyParts)) {
            Node* child = FindChild(node, component);
            if (!child) {
                // A component missing from the children, such as a folder made on disk after the
                // listing, makes the node list its children again even when it is already
                // expanded. A second miss returns false, keeping the expansions done so far.
                OnExpanded(node);
                child = FindChild(node, component);
            }
            if (!child)
                return false;
            node = child;
            SetExpanded(node, true);
        }
        SetCurrent(node);
        return true;
    }
    void ApplyFavouriteStates()
    {
        // Every shown node gets its mark again from the favourites, and so does the first record
        // of its path. Records of folders not shown keep their marks.
        Visit([this](Node* node) {
            node->image = IsFavourite(node->path) ? CTreeNodeInfo::kFavouriteImage : CTreeNodeInfo::kPlainImage;
            Linear().SetStateByPath(node->path, node->image);
        });
    }
    void ToggleFavourite(Node* node)
    {
        CFvrDirArray list(favourites);
        // The node's current mark decides whether the path is removed or added. Marks of all shown
        // nodes are then recomputed.
        if (node->image == CTreeNodeInfo::kFavouriteImage)
            list.RemoveByPath(node->path);
        else
            list.AddSorted(node->path, CDirectoryListing::GetLastPathComponent(node->path));
        ApplyFavouriteStates();
    }
    void Visit(const std::function<void(Node*)>& visit)
    {
        // Depth first in pre-order, roots in order and children in listing order. Find and the
        // test's random choice both depend on this order.
        std::function<void(Node*)> walk = [&](Node* node) {
            visit(node);
            for (const auto& child : node->children)
                walk(child.get());
        };
        for (const auto& root : roots)
            walk(root.get());
    }
    Node* Find(const QString& path)
    {
        Node* found = nullptr;
        Visit([&](Node* node) {
            // The first node in visit order wins, matching a tree search that stops at its first
            // hit.
            if (!found && node->path == path)
                found = node;
        });
        return found;
    }

private:
    LinearRecords Linear() { return LinearRecords{records}; }
    bool IsFavourite(const QString& path) { return CFvrDirArray(favourites).HasPath(path); }
    QStringList RootPaths() const
    {
        QStringList paths;
        for (const auto& root : roots)
            paths.append(root->path);
        return paths;
    }
    void SetCurrent(Node* node)
    {
        if (current == node)
            return;
        current = node;
        selected = node ? node->path : QString();
    }
    // The button shows only when the folder has subfolders. An empty path gets no record because
    // AddUnique returns null.
    std::unique_ptr<Node> MakeItem(Node* parent, const QString& path)
    {
        auto node = std::make_unique<Node>();
        node->path = path;
        node->parent = parent;
        node->button = CDirectoryListing::HasSubdirectories(path) ? QTreeWidgetItem::ShowIndicator
                                                                   : QTreeWidgetItem::DontShowIndicator;
        node->image = IsFavourite(path) ? CTreeNodeInfo::kFavouriteImage : CTreeNodeInfo::kPlainImage;
        // A record already present, perhaps loaded from settings, takes the node's mark and has
        // its expanded flag reset to 0 whenever the folder is listed again.
        if (CTreeNodeInfo* record = Linear().AddUnique(path, node->image, 0)) {
            record->m_nStateImage = node->image;
            record->m_nExpanded = 0;
        }
        return node;
    }
    void RemoveChildren(Node* node)
    {
        if (node->children.empty())
            return;
        // If current is a child of the node, or lies below one, the selection moves up to the node
        // before the children are destroyed.
        for (Node* at = current; at; at = at->parent) {
            if (at->parent == node) {
                SetCurrent(node);
                break;
            }
        }
        // Only the direct children's records are removed. Records of deeper folders listed earlier
        // stay, with whatever flags CollapseBelow left them.
        for (const auto& child : node->children)
            Linear().RemoveByPath(child->path);
        node->children.clear();
    }
    void OnExpanded(Node* node)
    {
        // The record is set to 1 before relisting. Listing does not touch the node's own record,
        // so the flag survives.
        Linear().SetExpandedByPath(node->path, 1);
        RemoveChildren(node);
        for (const QString& directory : CDirectoryListing::ListSubdirectories(node->path))
            node->children.push_back(MakeItem(node, directory));
        // An expanded folder with no subfolders shows no button.
        node->button = QTreeWidgetItem::DontShowIndicatorWhenChildless;
    }
    void OnCollapsed(Node* node)
    {
        // The node's own record goes to 0, then everything below it. The button comes back whether
        // or not the folder still has subfolders.
        Linear().SetExpandedByPath(node->path, 0);
        Linear().CollapseBelow(node->path, RootPaths());
        RemoveChildren(node);
        node->button = QTreeWidgetItem::ShowIndicator;
    }
    // Matches the last path component exactly, so names that differ only by case are different
    // children.
    static Node* FindChild(Node* node, const QString& name)
    {
        for (const auto& child : node->children) {
            if (CDirectoryListing::GetLastPathComponent(child->path) == name)
                return child.get();
        }
        return nullptr;
    }
};

// Deep copies, so the document and the reference never share a record. Null slots are kept as null
// at the same index.
Records CopyOf(const Records& records)
{
    Records copy;
    for (const auto& record : records)
        copy.push_back(record ? std::make_unique<CTreeNodeInfo>(*record) : nullptr);
    return copy;
}

Favourites CopyOf(const Favourites& favourites)
{
    // Favourites are copied one to one in order. Their names come along with their paths.
    Favourites copy;
    for (const auto& favourite : favourites)
        copy.push_back(std::make_unique<CFvrDirObject>(*favourite));
    return copy;
}

// ---- the walks

class DirTreeRecordsTest : public BrowserFixture
{
protected:
    // Random folders below base: up to three levels, names that differ only by case, hidden ones,
    // folders holding only a file or only a hidden file. Their paths, base first.
    QStringList MakeFolders(std::mt19937& random, const QString& base)
    {
        // Nine names, all reachable through random() % 9. The pairs that differ only by case, the
        // hidden name and the name with a space test listing and matching.
        static const char* const kNames[] = {"a", "A", "b", "B", "clip", "Clip", ".hid", "x y", "z"};
        QStringList made{base};
        QDir().mkpath(base);
        std::function<void(const QString&, int)> fill = [&](const QString& directory, int depth) {
            // One folder in eight gets a video file and one in eight gets only a hidden file. The
            // rest stay empty apart from subfolders.
            const int contents = int(random() % 8);
            if (contents == 0)
                WriteAbsolute(directory + QStringLiteral("/take.avi"));
            else if (contents == 1)
                WriteAbsolute(directory + QStringLiteral("/.hidden"));
            // The base is depth 0, so folders reach at most three levels below it.
            if (depth >= 3)
                return;
            const int count = int(random() % 5);
            for (int i = 0; i < count; ++i) {
                const QString sub = CDirectoryListing::JoinPath(directory, QString::fromLatin1(kNames[random() % 9]));
                // A repeated name is skipped, so a folder may get fewer than count subfolders.
                if (made.contains(sub))
                    continue;
                QDir().mkdir(sub);
                made.append(sub);
                fill(sub, depth + 1);
            }
        };
        fill(base, 0);
        return made;
    }
    static void WriteAbsolute(const QString& path)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }

    // The records a file may bring: some of the folders, some that are not there, repeated paths,
    // empty and null records, any flags and marks.
    static Records RandomRecords(std::mt19937& random, const QStringList& folders)
    {
        Records records;
        // Between 0 and 11 records. Kind 0 (one in ten) is a null slot, kind 1 an empty path, kind
        // 2 a folder that does not exist, and kinds 3 to 9 a real folder, so repeated paths are
        // common. Marks are 0 to 2 and flags 0 or 1.
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) {
            const int kind = int(random() % 10);
            if (kind == 0) {
                records.push_back(nullptr);
                continue;
            }
            QString path;
            if (kind == 1)
                path = QString();
            else if (kind == 2)
                path = folders.front() + QStringLiteral("/gone");
            else
                path = folders[qsizetype(random() % std::size_t(folders.size()))];
            records.push_back(std::make_unique<CTreeNodeInfo>(path, int(random() % 3), int(random() % 2)));
        }
        return records;
    }
    static Favourites RandomFavourites(std::mt19937& random, const QStringList& folders)
    {
        Favourites favourites;
        // Between 0 and 4 additions of folders picked at random, possibly the same one twice.
        const int count = int(random() % 5);
        for (int i = 0; i < count; ++i) {
            const QString path = folders[qsizetype(random() % std::size_t(folders.size()))];
            CFvrDirArray(favourites).AddSorted(path, CDirectoryListing::GetLastPathComponent(path));
        }
        return favourites;
    }

    void ExpectSame(const ReferenceTree& reference, const QString& step)
    {
        SCOPED_TRACE(step.toStdString());
        ASSERT_EQ(doc->m_treeDirs.size(), reference.records.size()) << "one record per listed folder, as before";
        for (std::size_t i = 0; i < reference.records.size(); ++i) {
            const CTreeNodeInfo* got = doc->m_treeDirs[i].get();
            const CTreeNodeInfo* want = reference.records[i].get();
            // ASSERT ends the comparison before got is read when only one side is null.
            ASSERT_EQ(got == nullptr, want == nullptr) << "record " << i << ": an empty slot keeps its place";
            if (!want)
                continue;
            EXPECT_EQ(got->m_strPath, want->m_strPath) << "record " << i << ": the records keep their order";
            EXPECT_EQ(got->m_nStateImage, want->m_nStateImage) << "record " << i << " " << want->m_strPath.toStdString();
            EXPECT_EQ(got->m_nExpanded, want->m_nExpanded) << "record " << i << " " << want->m_strPath.toStdString();
        }
        // Both vectors go through the same settings writer, so anything the writer drops, such as
        // null or empty records, is compared as it would be stored.
        ClipCollectionBarSettings written, wanted;
        written.SetTreeDirs(doc->m_treeDirs);
        wanted.SetTreeDirs(reference.records);
        EXPECT_EQ(written.treeDirPaths, wanted.treeDirPaths) << "the settings store the same paths";
        EXPECT_EQ(written.treeDirExpansions, wanted.treeDirExpansions) << "and the same expansions";

        ASSERT_EQ(doc->m_favourites.size(), reference.favourites.size());
        for (std::size_t i = 0; i < reference.favourites.size(); ++i) {
            EXPECT_EQ(doc->m_favourites[i]->m_strPath, reference.favourites[i]->m_strPath);
            EXPECT_EQ(doc->m_favourites[i]->m_strName, reference.favourites[i]->m_strName);
        }

        EXPECT_EQ(tree->GetSelectedPath(), reference.selected);
        ASSERT_EQ(tree->topLevelItemCount(), int(reference.roots.size()));
        std::function<void(const QTreeWidgetItem*, const Node*)> same = [&](const QTreeWidgetItem* item,
                                                                          const Node* node) {
            const std::string where = node->path.toStdString();
            ASSERT_EQ(tree->GetItemPath(item), node->path);
            EXPECT_EQ(item->data(0, CDirTreeItemDelegate::kStateImageRole).toInt(), node->image) << where;
            EXPECT_EQ(item->isExpanded(), node->expanded) << where;
            EXPECT_EQ(item->childIndicatorPolicy(), node->button) << where << ": the expand button";
            // The child count is asserted before the children are indexed, so node->children[i]
            // exists for each item child.
            ASSERT_EQ(item->childCount(), int(node->children.size())) << where;
            for (int i = 0; i < item->childCount(); ++i)
                same(item->child(i), node->children[std::size_t(i)].get());
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            same(tree->topLevelItem(i), reference.roots[std::size_t(i)].get());
    }

    std::unique_ptr<CDirTree> tree;
};

} // namespace

TEST_F(DirTreeRecordsTest, RandomWalksKeepTheRecordsAsTheOneByOneBookkeepingDid)
{
    // Forty seeds, each with its own folder tree under a separate base, so a failure can be rerun
    // with one seed.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const QString base = Path(QStringLiteral("walk%1").arg(seed));
        QStringList folders = MakeFolders(random, base);

        ReferenceTree reference;
        reference.records = RandomRecords(random, folders);
        reference.favourites = RandomFavourites(random, folders);
        doc->m_treeDirs = CopyOf(reference.records);
        doc->m_favourites = CopyOf(reference.favourites);
        tree = std::make_unique<CDirTree>(doc.get());
        // Mirrors the tree's start-up fill of the file-system roots, which adds their records
        // before base is filled.
        reference.FillTree(QString());
        tree->FillTree(base);
        reference.FillTree(base);
        ExpectSame(reference, QStringLiteral("filled"));

        // ExpectSame returns only from itself on a fatal failure, so the loop checks
        // HasFatalFailure to stop after the first broken step.
        for (int step = 0; step < 60 && !HasFatalFailure(); ++step) {
            // A folder the tree shows, by its place in the reference.
            std::vector<Node*> shown;
            reference.Visit([&](Node* node) { shown.push_back(node); });
            // shown is never empty: every fill of base leaves that root shown, and base is never
            // removed on disk.
            Node* node = shown[random() % shown.size()];
            QTreeWidgetItem* item = tree->FindItem(node->path);
            ASSERT_TRUE(item) << node->path.toStdString();
            QString what;
            // Nine cases. Expanding (0 and 1) is twice as likely as any other step, and the
            // default covers case 8 alone.
            switch (random() % 9) {
            case 0:
            case 1:
                what = QStringLiteral("expand ") + node->path;
                item->setExpanded(true);
                reference.SetExpanded(node, true);
                break;
            case 2:
                what = QStringLiteral("collapse ") + node->path;
                item->setExpanded(false);
                reference.SetExpanded(node, false);
                break;
            case 3: {
                QString path = folders[qsizetype(random() % std::size_t(folders.size()))];
                // One in four picks gets a trailing "/./", and a quarter of the rest are
                // upper-cased. Both the tree and the reference must treat these paths alike.
                if (random() % 4 == 0)
                    path += QStringLiteral("/./");
                else if (random() % 4 == 0)
                    path = path.toUpper();
                what = QStringLiteral("select ") + path;
                EXPECT_EQ(tree->SelectPath(path), reference.SelectPath(path)) << what.toStdString();
                break;
            }
            case 4:
                what = QStringLiteral("mark ") + node->path;
                tree->ToggleFavourite(item);
                reference.ToggleFavourite(node);
                break;
            case 5:
                what = QStringLiteral("refresh");
                tree->RefreshTree();
                reference.RefreshTree();
                break;
            case 6:
                what = QStringLiteral("fill");
                tree->FillTree(base);
                reference.FillTree(base);
                break;
            case 7: {
                // Another program makes a folder or takes one away.
                const QString folder = folders[qsizetype(random() % std::size_t(folders.size()))];
                // The base is never removed, so the tree's root stays on disk. Any other folder is
                // removed half the time, and otherwise gets a new subfolder named after the step,
                // which no other step repeats.
                if (folder != base && random() % 2 == 0) {
                    what = QStringLiteral("remove on disk ") + folder;
                    QDir(folder).removeRecursively();
                    // The removed folder and everything below it leave the list of paths the test
                    // picks from. Neither tree is told, so each sees the change only when it next
                    // lists or checks the disk.
                    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                                 [&](const QString& f) { return f == folder || f.startsWith(folder + u'/'); }),
                                  folders.end());
                } else {
                    const QString made = folder + QStringLiteral("/new%1").arg(step);
                    what = QStringLiteral("make on disk ") + made;
                    // The folder joins the list only when mkdir succeeds.
                    if (QDir().mkdir(made))
                        folders.append(made);
                }
                break;
            }
            default:
                what = QStringLiteral("marks applied");
                tree->ApplyFavouriteStates();
                reference.ApplyFavouriteStates();
                break;
            }
            ExpectSame(reference, what);
        }
        // The old tree is destroyed before the next seed replaces the document's records.
        tree.reset();
        // Stopping after the first failing seed keeps the report to one seed's walk.
        if (HasFailure())
            return;
    }
}
