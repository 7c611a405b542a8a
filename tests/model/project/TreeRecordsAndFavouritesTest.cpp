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

TEST(TreeNodeInfoArrayTest, TheReopenedPathsAreTheExpandedOnesTheUserCanStillSee)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"a/b/c", "x/y", "open/inner"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
    const QByteArray root = dir.path().toUtf8();
    auto at = [&root](const char* relative) { return QByteArray(root + "/" + relative); };
    const QByteArray a = at("a"), ab = at("a/b"), abc = at("a/b/c"), x = at("x"), xy = at("x/y"), gone = at("gone"),
                     open = at("open"), inner = at("open/inner");

    const struct
    {
        const char* name;
        std::vector<std::pair<QByteArray, int>> records;
        QStringList expected;
    } cases[] = {
        {"expanded directories in record order", {{a, 1}, {ab, 1}, {x, 0}}, {QString(a), QString(ab)}},
        {"a directory that is gone", {{gone, 1}, {a, 1}}, {QString(a)}},
        {"the first record of a path counts", {{a, 1}, {a, 0}}, {QString(a)}},
        {"the first record of a path counts, collapsed", {{a, 0}, {a, 1}}, {}},
        {"below a folder the user closed", {{a, 0}, {ab, 1}, {abc, 1}}, {}},
        {"below a closed folder, further down", {{a, 1}, {ab, 0}, {abc, 1}}, {QString(a)}},
        {"the folder above has no record", {{xy, 1}}, {QString(xy)}},
        {"an open folder below an open folder", {{open, 1}, {inner, 1}, {x, 0}, {xy, 1}}, {QString(open), QString(inner)}},
        {"empty slots", {{QByteArray(), 1}, {a, 1}}, {QString(a)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Records records;
        for (const auto& [path, expanded] : c.records)
            records.push_back(std::make_unique<CTreeNodeInfo>(QString::fromUtf8(path), 1, expanded));
        EXPECT_EQ(CTreeNodeInfoArray(records).PathsToReopen(), c.expected);
    }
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
