// The directory tree's records and the favourite directories as the document keeps them: lookups by
// exact path, empty slots left in place, the paths reopened at start, name order, the stored form
// of a chosen directory.
#include "model/project/FvrDirArray.h"
#include "model/project/TreeNodeInfoArray.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Records = CTreeNodeInfoArray::Records;

Records Make(std::initializer_list<std::pair<const char*, int>> entries)
{
    Records records;
    for (const auto& [path, expanded] : entries) {
        if (path)
            records.push_back(std::make_unique<CTreeNodeInfo>(QString::fromUtf8(path), CTreeNodeInfo::kPlainImage, expanded));
        else
            records.push_back(nullptr);
    }
    return records;
}

QStringList Paths(const Records& records)
{
    QStringList paths;
    for (const auto& record : records)
        paths.append(record ? record->m_strPath : QStringLiteral("<null>"));
    return paths;
}

QStringList Names(const CFvrDirArray::Favourites& favourites)
{
    QStringList names;
    for (const auto& favourite : favourites)
        names.append(favourite->m_strName);
    return names;
}

} // namespace

TEST(TreeNodeInfoArrayTest, RecordsAreFoundByTheirExactPathAndEmptySlotsStay)
{
    Records records = Make({{"/a", 0}, {nullptr, 0}, {"", 0}, {"/A", 1}});
    CTreeNodeInfoArray array(records);
    ASSERT_NE(array.Find(QStringLiteral("/A")), nullptr);
    EXPECT_EQ(array.Find(QStringLiteral("/A"))->m_nExpanded, 1) << "/a and /A are two directories";
    EXPECT_EQ(array.Find(QString()), nullptr) << "an empty slot is no directory's record";

    CTreeNodeInfo* again = array.AddUnique(QStringLiteral("/a"), CTreeNodeInfo::kFavouriteImage, 1);
    EXPECT_EQ(again, records[0].get()) << "a path keeps its one record";
    EXPECT_EQ(again->m_nExpanded, 0) << "AddUnique leaves an existing record as it is";
    EXPECT_EQ(array.AddUnique(QString(), 1, 0), nullptr);
    array.AddUnique(QStringLiteral("/b"), 1, 0);

    array.SetExpandedByPath(QStringLiteral("/a"), 1);
    array.SetStateByPath(QStringLiteral("/b"), CTreeNodeInfo::kFavouriteImage);
    EXPECT_EQ(records[0]->m_nExpanded, 1);
    EXPECT_EQ(array.Find(QStringLiteral("/b"))->m_nStateImage, CTreeNodeInfo::kFavouriteImage);
    array.ResetStateByPath(QStringLiteral("/b"));
    EXPECT_EQ(array.Find(QStringLiteral("/b"))->m_nStateImage, CTreeNodeInfo::kPlainImage);

    array.RemoveByPath(QStringLiteral("/a"));
    EXPECT_EQ(Paths(records), (QStringList{"<null>", "", "/A", "/b"})) << "empty slots keep their places";
}

TEST(TreeNodeInfoArrayTest, EveryRecordOfAPathGoesWithIt)
{
    Records records = Make({{"/a", 1}, {"/b", 0}, {"/a", 0}});
    CTreeNodeInfoArray(records).RemoveByPath(QStringLiteral("/a"));
    EXPECT_EQ(Paths(records), QStringList{"/b"});
}

TEST(TreeNodeInfoArrayTest, TheReopenedPathsAreTheExpandedOnesThatAreStillThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("x")));
    const QByteArray root = dir.path().toUtf8();
    const QByteArray a = root + "/a", ab = root + "/a/b", x = root + "/x", gone = root + "/gone";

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Records records;
        for (const auto& [path, expanded] : c.records)
            records.push_back(std::make_unique<CTreeNodeInfo>(QString::fromUtf8(path), 1, expanded));
        EXPECT_EQ(CTreeNodeInfoArray(records).PathsToReopen(), c.expected);
    }
}

TEST(TreeNodeInfoArrayTest, ClosingAFolderClosesEverythingBelowItButAnotherRootsDirectories)
{
    Records records = Make({{"/", 1}, {"/home", 1}, {"/home/ed", 1}, {"/home/ed/clips", 1}, {"/homeless", 1},
                            {"/mnt/disk", 1}, {"/mnt/disk/film", 1}, {"/tmp", 1}});
    CTreeNodeInfoArray array(records);
    array.CollapseBelow(QStringLiteral("/home"), {"/", "/home/ed", "/mnt/disk"});
    std::vector<int> expanded;
    for (const auto& record : records)
        expanded.push_back(record->m_nExpanded);
    EXPECT_EQ(expanded, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1})) << "/home/ed shows its own directories";

    array.CollapseBelow(QStringLiteral("/home"), {"/"});
    expanded.clear();
    for (const auto& record : records)
        expanded.push_back(record->m_nExpanded);
    EXPECT_EQ(expanded, (std::vector<int>{1, 1, 0, 0, 1, 1, 1, 1})) << "/homeless is no directory of /home";

    array.CollapseBelow(QStringLiteral("/"), {"/", "/mnt/disk"});
    expanded.clear();
    for (const auto& record : records)
        expanded.push_back(record->m_nExpanded);
    EXPECT_EQ(expanded, (std::vector<int>{1, 0, 0, 0, 0, 1, 1, 0})) << "the folder itself is its caller's to close";
}

TEST(TreeNodeInfoArrayTest, TheSettingsListsGiveRecordsNoFurtherThanTheShorterList)
{
    const Records records = CTreeNodeInfoArray::FromLists({"/a", "", "/c"}, {1, 0});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_strPath, QStringLiteral("/a"));
    EXPECT_EQ(records[0]->m_nExpanded, 1);
    EXPECT_TRUE(records[1]->m_strPath.isEmpty()) << "an empty record keeps its place";
    EXPECT_EQ(CTreeNodeInfoArray::FromLists({"/a"}, {7})[0]->m_nExpanded, 1) << "any number but 0 is expanded";
}

TEST(FvrDirArrayTest, FavouritesFromTheTreeAreInNameOrderAndADuplicateGoesLast)
{
    CFvrDirArray::Favourites favourites;
    CFvrDirArray array(favourites);
    EXPECT_EQ(array.AddSorted(QStringLiteral("/m/b"), QStringLiteral("b")), 0);
    EXPECT_EQ(array.AddSorted(QStringLiteral("/m/A"), QStringLiteral("A")), 0);
    EXPECT_EQ(array.AddSorted(QStringLiteral("/m/c"), QStringLiteral("c")), 2);
    EXPECT_EQ(Names(favourites), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(favourites[0]->m_nFilterIndex, 0);

    favourites[0]->m_nFilterIndex = 2;
    EXPECT_EQ(array.Duplicate(0), 3);
    EXPECT_EQ(Names(favourites), (QStringList{"A", "b", "c", "A"}));
    EXPECT_EQ(favourites[3]->m_strPath, QStringLiteral("/m/A"));
    EXPECT_EQ(favourites[3]->m_nFilterIndex, 2);
    EXPECT_EQ(array.Duplicate(9), -1);

    // Equal names keep their order of arrival.
    array.AddSorted(QStringLiteral("/other/b"), QStringLiteral("B"));
    EXPECT_EQ(favourites[2]->m_strPath, QStringLiteral("/other/b"));
    EXPECT_EQ(favourites[1]->m_strPath, QStringLiteral("/m/b"));
}

TEST(FvrDirArrayTest, PathsCompareWithCase)
{
    CFvrDirArray::Favourites favourites;
    CFvrDirArray array(favourites);
    array.AddSorted(QStringLiteral("/media"), QStringLiteral("one"));
    array.AddSorted(QStringLiteral("/Media"), QStringLiteral("two"));
    array.Duplicate(0);
    EXPECT_TRUE(array.HasPath(QStringLiteral("/media"), favourites[0].get())) << "its duplicate has the path too";
    EXPECT_FALSE(array.HasPath(QStringLiteral("/Media"), favourites[1].get()));
    array.RemoveByPath(QStringLiteral("/media"));
    EXPECT_EQ(Names(favourites), QStringList{"two"});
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
    for (const auto& c : cases)
        EXPECT_EQ(CFvrDirArray::StoredPath(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.stored)) << c.chosen;
}
