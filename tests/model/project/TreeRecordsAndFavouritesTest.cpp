// The directory tree's records and the favourite directories as the document keeps them: lookups by
// exact path, empty slots left in place, the paths reopened at start, name order, the stored form
// of a chosen directory.
#include "model/project/FvrDirArray.h"
#include "model/project/TreeNodeInfoArray.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Records = CTreeNodeInfoArray::Records;

// Builds a record vector from (path, expanded) pairs, each record with kPlainImage. A null path
// gives an empty slot (a null pointer), while "" gives a real record whose path is empty, so tests
// can hold both kinds. For example, {{"/a", 0}, {nullptr, 0}} yields a collapsed "/a" record
// followed by a null slot.
Records Make(std::initializer_list<std::pair<const char*, int>> entries)
{
    Records records;
    for (const auto& [path, expanded] : entries) {
        // Only a null char pointer makes an empty slot; an empty string still makes a record.
        if (path)
            records.push_back(std::make_unique<CTreeNodeInfo>(QString::fromUtf8(path), CTreeNodeInfo::kPlainImage, expanded));
        else
            records.push_back(nullptr);
    }
    return records;
}

// Turns the records into their paths in vector order, writing "<null>" for an empty slot. One list
// comparison then checks both which records remain and where the slots sit.
QStringList Paths(const Records& records)
{
    QStringList paths;
    for (const auto& record : records)
        paths.append(record ? record->m_strPath : QStringLiteral("<null>"));
    return paths;
}

// Lists the favourites' names in vector order. Every entry is dereferenced, so the vector must
// hold no null entries.
QStringList Names(const CFvrDirArray::Favourites& favourites)
{
    QStringList names;
    for (const auto& favourite : favourites)
        names.append(favourite->m_strName);
    return names;
}

} // namespace

// The array works on the caller's vector rather than a copy of it: the test reads every result
// straight from records, through records[0] and the final Paths(records).
TEST(TreeNodeInfoArrayTest, RecordsAreFoundByTheirExactPathAndEmptySlotsStay)
{
    Records records = Make({{"/a", 0}, {nullptr, 0}, {"", 0}, {"/A", 1}});
    CTreeNodeInfoArray array(records);
    // Find compares paths with case. "/A" therefore finds the fourth record, the expanded one, and
    // not "/a".
    ASSERT_NE(array.Find(QStringLiteral("/A")), nullptr);
    EXPECT_EQ(array.Find(QStringLiteral("/A"))->m_nExpanded, 1) << "/a and /A are two directories";
    // Slot 2 holds a record whose path is empty, yet an empty query must find nothing at all.
    EXPECT_EQ(array.Find(QString()), nullptr) << "an empty slot is no directory's record";

    // "/a" already has a record, so AddUnique must return that same object and ignore the image
    // and expanded value passed here.
    CTreeNodeInfo* again = array.AddUnique(QStringLiteral("/a"), CTreeNodeInfo::kFavouriteImage, 1);
    EXPECT_EQ(again, records[0].get()) << "a path keeps its one record";
    EXPECT_EQ(again->m_nExpanded, 0) << "AddUnique leaves an existing record as it is";
    // An empty path is refused with nullptr and adds no record, as the final list of four entries
    // confirms.
    EXPECT_EQ(array.AddUnique(QString(), 1, 0), nullptr);
    // "/b" is new, so it is appended after the last slot, where the final list shows it.
    array.AddUnique(QStringLiteral("/b"), 1, 0);

    // Both setters change the record found for the path in place. The test reads the changes back
    // through records[0] and through Find.
    array.SetExpandedByPath(QStringLiteral("/a"), 1);
    array.SetStateByPath(QStringLiteral("/b"), CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(records[0]->m_nExpanded, 1);
    EXPECT_EQ(array.Find(QStringLiteral("/b"))->m_nStateImage, CTreeNodeInfo::kFavouriteImage);
    // Resetting puts the state image back to kPlainImage, whatever it was set to before.
    array.ResetStateByPath(QStringLiteral("/b"));
    EXPECT_EQ(array.Find(QStringLiteral("/b"))->m_nStateImage, CTreeNodeInfo::kPlainImage);

    // Only the "/a" record goes. The null slot and the empty-path record stay where they were, and
    // the others keep their order.
    array.RemoveByPath(QStringLiteral("/a"));
    EXPECT_EQ(Paths(records), (QStringList{"<null>", "", "/A", "/b"})) << "empty slots keep their places";
}

TEST(TreeNodeInfoArrayTest, EveryRecordOfAPathGoesWithIt)
{
    Records records = Make({{"/a", 1}, {"/b", 0}, {"/a", 0}});
    // A temporary wrapper is enough because the removal lands in records itself. Both "/a" records
    // must go, not just the first one found.
    CTreeNodeInfoArray(records).RemoveByPath(QStringLiteral("/a"));
    EXPECT_EQ(Paths(records), QStringList{"/b"});
}

TEST(TreeNodeInfoArrayTest, TheReopenedPathsAreTheExpandedOnesThatAreStillThere)
{
    // Builds a real tree to check record paths against: a/b, x, gonealso, a plain file, a link to
    // a, and a link to gone. The directory gone itself is never created.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("x")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("gonealso")));
    QFile plain(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // QFile::link makes a symbolic link. Because link resolves to a, link/b exists while link/gone
    // does not.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("link"))));
    // Its target gone never exists, so dangling leads nowhere.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    // Paths stay UTF-8 bytes so the cases can append parts with +. They become QString only for
    // the records and the expected lists.
    const QByteArray root = dir.path().toUtf8();
    const QByteArray a = root + "/a", ab = root + "/a/b", x = root + "/x", gone = root + "/gone";
    const QByteArray gonealso = root + "/gonealso", file = root + "/file", link = root + "/link";
    const QByteArray dangling = root + "/dangling";

    // Each case gives records in vector order plus the expected result, which keeps record order
    // rather than name order: ab comes before a. For example, {a,1},{a,0} gives [a] while
    // {a,0},{a,1} gives [], because only a path's first record decides.
    const struct
    {
        const char* name;
        std::vector<std::pair<QByteArray, int>> records;
        QStringList expected;
    } cases[] = {
        {"expanded directories in record order", {{ab, 1}, {a, 1}, {x, 0}}, {QString(ab), QString(a)}},
        {"a directory that is gone", {{gone, 1}, {a, 1}}, {QString(a)}},
        {"the first record of a path counts", {{a, 1}, {a, 0}}, {QString(a)}},
        {"the first record of a path counts, collapsed", {{a, 0}, {a, 1}}, {}},
        {"empty slots", {{QByteArray(), 1}, {x, 1}}, {QString(x)}},
        // What one path's absence says about the others.
        {"below a directory that is gone", {{gone + "/p", 1}, {gone + "/p/q", 1}, {gone + "/r", 1}, {a, 1}},
         {QString(a)}},
        {"a gone directory's parent and siblings are still there",
         {{a + "/gone/deeper", 1}, {a + "/gone", 1}, {ab, 1}, {a, 1}}, {QString(ab), QString(a)}},
        {"a name that begins like a gone one", {{gone + "/p", 1}, {gonealso, 1}}, {QString(gonealso)}},
        {"a name that differs only in case", {{root + "/A/b", 1}, {ab, 1}}, {QString(ab)}},
        {"a file, and nothing below it", {{file + "/p", 1}, {file, 1}, {file + "/q", 1}}, {QString(file)}},
        {"through a link", {{link + "/gone", 1}, {link + "/b", 1}}, {QString(link + "/b")}},
        {"below a dangling link", {{dangling + "/p", 1}, {dangling, 1}, {x, 1}}, {QString(x)}},
    };
    // Every case starts from a fresh vector, with state image 1 on each record.
    for (const auto& c : cases) {
        // Names the case in any failure that follows.
        SCOPED_TRACE(c.name);
        Records records;
        for (const auto& [path, expanded] : c.records)
            records.push_back(std::make_unique<CTreeNodeInfo>(QString::fromUtf8(path), 1, expanded));
        // Some cases expect exact behaviour from the file system. An existing plain file is kept
        // while paths under it are dropped. gonealso survives next to the gone paths, so only
        // paths below a missing one go, not names that merely begin the same. Paths through link
        // keep the link's spelling. Dropping root/A/b assumes the temporary directory's file
        // system tells case apart.
        EXPECT_EQ(CTreeNodeInfoArray(records).PathsToReopen(), c.expected);
    }
}

// CollapseBelow(folder, roots) must zero the expanded value of records below folder. Records at or
// below any listed root other than folder itself are spared, and folder's own record is never
// touched.
TEST(TreeNodeInfoArrayTest, ClosingAFolderClosesEverythingBelowItButAnotherRootsDirectories)
{
    Records records = Make({{"/", 1}, {"/home", 1}, {"/home/ed", 1}, {"/home/ed/clips", 1}, {"/homeless", 1},
                            {"/mnt/disk", 1}, {"/mnt/disk/film", 1}, {"/tmp", 1}});
    CTreeNodeInfoArray array(records);
    // /home/ed is a listed root. Both directories below /home therefore lie at or below a root,
    // and nothing changes.
    array.CollapseBelow(QStringLiteral("/home"), {"/", "/home/ed", "/mnt/disk"});
    // Collects the expanded values in record order. No slot here is null.
    std::vector<int> expanded;
    for (const auto& record : records)
        expanded.push_back(record->m_nExpanded);
    EXPECT_EQ(expanded, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1})) << "/home/ed shows its own directories";

    // Only "/" is a root now. /home/ed and /home/ed/clips close, /home stays open, and /homeless
    // stays open because sharing the letters "/home" does not put it under /home.
    array.CollapseBelow(QStringLiteral("/home"), {"/"});
    expanded.clear();
    for (const auto& record : records)
        expanded.push_back(record->m_nExpanded);
    EXPECT_EQ(expanded, (std::vector<int>{1, 1, 0, 0, 1, 1, 1, 1})) << "/homeless is no directory of /home";

    // "/" is both the folder and a root, which does not spare its own descendants. Everything
    // under it closes except /mnt/disk and /mnt/disk/film, which sit under the other root. "/"
    // itself stays 1.
    array.CollapseBelow(QStringLiteral("/"), {"/", "/mnt/disk"});
    expanded.clear();
    for (const auto& record : records)
        expanded.push_back(record->m_nExpanded);
    EXPECT_EQ(expanded, (std::vector<int>{1, 0, 0, 0, 0, 1, 1, 0})) << "the folder itself is its caller's to close";
}

TEST(TreeNodeInfoArrayTest, TheSettingsListsGiveRecordsNoFurtherThanTheShorterList)
{
    // Three paths but two expanded values: only two records are made, and "/c" is never read.
    const Records records = CTreeNodeInfoArray::FromLists({"/a", "", "/c"}, {1, 0});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_strPath, QStringLiteral("/a"));
    EXPECT_EQ(records[0]->m_nExpanded, 1);
    // The empty path becomes a record with an empty path, not a null slot.
    EXPECT_TRUE(records[1]->m_strPath.isEmpty()) << "an empty record keeps its place";
    // An expanded value of 7 is stored as 1.
    EXPECT_EQ(CTreeNodeInfoArray::FromLists({"/a"}, {7})[0]->m_nExpanded, 1) << "any number but 0 is expanded";
}

namespace {

// What registering a listing must give, done path by path: the first record
// of the path (appended if none) takes the mark and starts collapsed.
void RegisterPathByPath(Records& records, const QStringList& paths, const std::vector<int>& images)
{
    // A path past the end of a short images list gets kPlainImage, and empty paths add nothing
    // because AddUnique returns null for them. The two writes are needed because AddUnique leaves
    // an existing record's image and expanded value alone. For example, paths {"", "/m/a"} with
    // images {2}: the "" is skipped and "/m/a" is marked plain and collapsed.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Converts the index for the comparison with the vector size; images is never read past
        // its end.
        const int image = std::size_t(i) < images.size() ? images[std::size_t(i)] : CTreeNodeInfo::kPlainImage;
        if (CTreeNodeInfo* record = CTreeNodeInfoArray(records).AddUnique(paths[i], image, 0)) {
            record->m_nStateImage = image;
            record->m_nExpanded = 0;
        }
    }
}

// Writes each record as "path image expanded", or "<null>" for an empty slot. Two vectors then
// compare in full, slots included.
QStringList Dump(const Records& records)
{
    QStringList lines;
    for (const auto& record : records) {
        lines.append(record ? QStringLiteral("%1 %2 %3").arg(record->m_strPath).arg(record->m_nStateImage).arg(record->m_nExpanded)
                            : QStringLiteral("<null>"));
    }
    return lines;
}

} // namespace

// Each case runs its steps on two vectors that start empty. Register steps go through
// RegisterListed on one vector and through RegisterPathByPath on the other; all other steps are
// done the same way to both. After every step the two vectors must dump alike.
TEST(TreeNodeInfoArrayTest, RegisteringAListingGivesTheRecordsThatRegisteringPathByPathGave)
{
    // One step on the records: through the array (and the reference way), or a change made to the
    // vector itself, as a project read or the settings make it.
    struct Step
    {
        // Register compares the two ways of registering; Remove and Add make the same array call
        // on both vectors. Behind changes both vectors directly with behind.
        enum Kind { Register, Remove, Add, Behind } kind;
        QStringList paths;
        std::vector<int> images;
        // Read only by Behind steps; for the other kinds it stays empty.
        std::function<void(Records&)> behind;
    };
    // Each helper fills just the fields its kind reads and leaves the rest empty.
    const auto reg = [](QStringList paths, std::vector<int> images = {}) {
        return Step{Step::Register, std::move(paths), std::move(images), {}};
    };
    const auto remove = [](QStringList paths) { return Step{Step::Remove, std::move(paths), {}, {}}; };
    const auto add = [](QString path) { return Step{Step::Add, {std::move(path)}, {}, {}}; };
    const auto behind = [](std::function<void(Records&)> change) { return Step{Step::Behind, {}, {}, std::move(change)}; };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // Trace of the second case: the first listing gives /m/a the later mark 1 and /m/b mark 1. The
    // second listing then sets /m/b to 2 and /m/a to 2, with no new records.
    const Case cases[] = {
        {"listings one after another, some paths listed again",
         {reg({"/m", "/m/a", "/m/b"}, {1, 2, 1}), reg({"/m/a/x", "/m/a/y"}), reg({"/m/a", "/m/c"}, {1, 2})}},
        {"a path twice in one listing gets one record, the later mark",
         {reg({"/m/a", "/m/a", "/m/b"}, {2, 1, 1}), reg({"/m/b", "/m/a", "/m/b"}, {1, 2, 2})}},
        {"empty paths and a short list of marks", {reg({"", "/m/a", "", "/m/b"}, {2}), reg({"", ""})}},
        {"removed paths come back as new records at the end",
         {reg({"/m/a", "/m/b", "/m/c"}), remove({"/m/b", "/m/zz"}), reg({"/m/b", "/m/a"}, {2, 2})}},
        {"records added one at a time between listings",
         {add("/r"), reg({"/r/a"}), add("/r/a"), add("/s"), reg({"/s/a", "/r/a"}, {2, 2})}},
        {"stored records with duplicates and empty slots: the first counts",
         {behind([](Records& r) { r = Make({{"/m/a", 1}, {nullptr, 0}, {"", 0}, {"/m/a", 1}, {"/m/b", 1}}); }),
          reg({"/m/b", "/m/a"}, {2, 2}), remove({"/m/a"}), reg({"/m/a"})}},
        {"records that share the listed paths' start, shorter, longer or of another case",
         {behind([](Records& r) {
              // Every record here shares a start with a listed path, but only "/m/b" is one
              // exactly. The listing must therefore append "/m/a" and "/m/c" rather than take
              // "/m/", "/m/ab" or "/M/a".
              r = Make({{"/m", 1}, {"/m/", 1}, {"/m/ab", 1}, {"/m/a/b", 1}, {"/M/a", 1}, {"/m/b", 1}, {"/mm/a", 1}});
          }),
          reg({"/m/a", "/m/b", "/m/c"}, {2, 2, 2})}},
        {"one listing of paths from several folders", {reg({"/x/a", "/y", "/x/b/c"}, {2}), reg({"/y", "/x/b/c", "/"})}},
        {"records replaced by others between listings",
         {reg({"/old", "/old/a"}), behind([](Records& r) {
              // Clearing and refilling directly means the next listing must find "/new" as the
              // vector now holds it and append "/old" afresh.
              r.clear();
              r.push_back(std::make_unique<CTreeNodeInfo>(QStringLiteral("/new"), 1, 1));
          }),
          reg({"/new", "/old"}, {2, 1})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records kept;
        Records reference;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Register:
                CTreeNodeInfoArray(kept).RegisterListed(step.paths, step.images);
                RegisterPathByPath(reference, step.paths, step.images);
                break;
            case Step::Remove: {
                // RemoveByPaths takes a set, so the listed paths are gathered into one; "/m/zz"
                // matches nothing.
                const QSet<QString> paths(step.paths.begin(), step.paths.end());
                CTreeNodeInfoArray(kept).RemoveByPaths(paths);
                CTreeNodeInfoArray(reference).RemoveByPaths(paths);
                break;
            }
            case Step::Add:
                // Both vectors get image 1, expanded. A path already there is left as it was in
                // both.
                CTreeNodeInfoArray(kept).AddUnique(step.paths.front(), 1, 1);
                CTreeNodeInfoArray(reference).AddUnique(step.paths.front(), 1, 1);
                break;
            case Step::Behind:
                step.behind(kept);
                step.behind(reference);
                break;
            }
            // An ASSERT ends the whole test at the first step where the vectors part.
            ASSERT_EQ(Dump(kept), Dump(reference)) << "a listing must find each path's first record, as a search did";
        }
    }
}

TEST(FvrDirArrayTest, FavouritesFromTheTreeAreInNameOrderAndADuplicateGoesLast)
{
    CFvrDirArray::Favourites favourites;
    CFvrDirArray array(favourites);
    // AddSorted returns the index it inserted at. "b" lands at 0, "A" goes before it at 0, and "c"
    // goes after both at 2.
    EXPECT_EQ(array.AddSorted(QStringLiteral("/m/b"), QStringLiteral("b")), 0);
    EXPECT_EQ(array.AddSorted(QStringLiteral("/m/A"), QStringLiteral("A")), 0);
    EXPECT_EQ(array.AddSorted(QStringLiteral("/m/c"), QStringLiteral("c")), 2);
    EXPECT_EQ(Names(favourites), (QStringList{"A", "b", "c"}));
    // A favourite added this way starts with filter index 0.
    EXPECT_EQ(favourites[0]->m_nFilterIndex, 0);

    favourites[0]->m_nFilterIndex = 2;
    // The duplicate is appended at index 3 whatever its name. It carries the path and the filter
    // index of the entry it copies.
    EXPECT_EQ(array.Duplicate(0), 3);
    EXPECT_EQ(Names(favourites), (QStringList{"A", "b", "c", "A"}));
    EXPECT_EQ(favourites[3]->m_strPath, QStringLiteral("/m/A"));
    EXPECT_EQ(favourites[3]->m_nFilterIndex, 2);
    // An index past the end returns -1 and adds nothing.
    EXPECT_EQ(array.Duplicate(9), -1);

    // Equal names keep their order of arrival.
    array.AddSorted(QStringLiteral("/other/b"), QStringLiteral("B"));
    // The test expects "B" to land between "b" and "c". The earlier "b" keeps index 1 and "c"
    // moves up.
    EXPECT_EQ(favourites[2]->m_strPath, QStringLiteral("/other/b"));
    EXPECT_EQ(favourites[1]->m_strPath, QStringLiteral("/m/b"));
}

TEST(FvrDirArrayTest, PathsCompareWithCase)
{
    CFvrDirArray::Favourites favourites;
    CFvrDirArray array(favourites);
    array.AddSorted(QStringLiteral("/media"), QStringLiteral("one"));
    array.AddSorted(QStringLiteral("/Media"), QStringLiteral("two"));
    // The favourites are now one "/media", two "/Media", and the duplicate of one at index 2.
    array.Duplicate(0);
    // The second argument is left out of the search. Here the duplicate still answers for
    // "/media".
    EXPECT_TRUE(array.HasPath(QStringLiteral("/media"), favourites[0].get())) << "its duplicate has the path too";
    // Only favourites[1] holds "/Media", and it is left out; the "/media" entries do not match,
    // because case counts.
    EXPECT_FALSE(array.HasPath(QStringLiteral("/Media"), favourites[1].get()));
    // Removes every entry with the path, both "/media" ones, leaving "two".
    array.RemoveByPath(QStringLiteral("/media"));
    EXPECT_EQ(Names(favourites), QStringList{"two"});
    // Remove takes an entry by pointer and reports whether it removed one. A null pointer reports
    // false.
    EXPECT_TRUE(array.Remove(favourites[0].get()));
    EXPECT_FALSE(array.Remove(nullptr));
    EXPECT_EQ(array.Count(), 0);
}

TEST(FvrDirArrayTest, AChosenDirectoryIsStoredWithoutATrailingSeparator)
{
    const struct
    {
        const char* chosen;
        const char* stored;
    } cases[] = {
        {"/mnt/data/", "/mnt/data"}, {"/", "/"}, {"//", "/"}, {"/a/./b/../c", "/a/c"}, {"/a//b", "/a/b"}, {"", ""},
    };
    // StoredPath must drop a trailing separator yet keep "/" as it is. It also collapses "//" and
    // doubled separators, resolves "." and ".." by text alone, and leaves an empty path empty.
    // Each failure shows the chosen input.
    for (const auto& c : cases)
        EXPECT_EQ(CFvrDirArray::StoredPath(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.stored)) << c.chosen;
}
