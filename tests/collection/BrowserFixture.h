/*
 * Gives each source-browser test a fresh temporary directory tree and a document that is connected
 * to its panes and made the active one. SetUp builds the tree, resets the video standard, creates
 * the document and clears the recorded UI messages. TearDown clears the registry's active document
 * before freeing the document, so the registry never points at a freed object. The helpers turn
 * paths relative to the root into absolute ones, make extra files and folders, and read or replace
 * the document's tree-directory records.
 */
#pragma once
// A small directory tree on disk for the source browser's tests, and a document made active over
// it. The tree (under Root()):
//   a/b/c/   a/b2/   empty/   hidden/.settings   onefile/clip.avi   Media/   media/
#include "model/document/StrovanderDoc.h"
#include "model/panes/DocumentPanes.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/TimeBase.h"
#include "model/project/TreeNodeInfoArray.h"
#include "platform/RecordingUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace BrowserTest {

class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT in a void function only returns from SetUp, so a failed temporary directory ends
        // setup at once.
        ASSERT_TRUE(m_dir.isValid());
        // "Media" and "media" differ only by case. On a case-insensitive file system the second
        // mkpath finds the first folder, and mkpath still returns true for it.
        for (const char* sub : {"a/b/c", "a/b2", "empty", "hidden", "onefile", "Media", "media"})
            ASSERT_TRUE(QDir(Root()).mkpath(QString::fromLatin1(sub)));
        WriteFile(QStringLiteral("hidden/.settings"));
        WriteFile(QStringLiteral("onefile/clip.avi"));
        SetDefaultVideoStandard();
        doc = std::make_unique<CStrovanderDoc>();
        ConnectDocumentToPanes(*doc);
        CViewRegistry::Instance().activeDoc = doc.get();
        ui.Clear();
    }
    void TearDown() override
    {
        CViewRegistry::Instance().activeDoc = nullptr;
        doc.reset();
    }

    QString Root() const { return m_dir.path(); }
    QString Path(const QString& relative) const { return Root() + u'/' + relative; }
    // Missing parent folders are made first, so a nested relative path works. A failed open is a
    // non-fatal failure that names the path, and the absolute path is returned either way.
    QString WriteFile(const QString& relative, const QByteArray& bytes = "x") const
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(bytes);
        return Path(relative);
    }
    QString MakeDir(const QString& relative) const
    {
        QDir().mkpath(Path(relative));
        return Path(relative);
    }

    // The document's records below the fixture's root, as (path relative to the root, expanded).
    std::vector<std::pair<QString, int>> StoredRecords() const
    {
        std::vector<std::pair<QString, int>> records;
        for (const auto& record : doc->m_treeDirs) {
            // The test against Root() plus '/' keeps a sibling folder whose name merely begins
            // with the root's name from counting. mid strips the root, so the root's own record
            // becomes "" and the record of a/b becomes "/a/b".
            if (record && (record->m_strPath == Root() || record->m_strPath.startsWith(Root() + u'/')))
                records.emplace_back(record->m_strPath.mid(Root().size()), record->m_nExpanded);
        }
        return records;
    }
    const CTreeNodeInfo* RecordOf(const QString& relative) const
    {
        // An empty relative path means the root itself, not Root() followed by a slash.
        return CTreeNodeInfoArray(doc->m_treeDirs).Find(relative.isEmpty() ? Root() : Path(relative));
    }
    void SetRecords(std::initializer_list<std::pair<const char*, int>> records)
    {
        doc->m_treeDirs.clear();
        for (const auto& [relative, expanded] : records) {
            // An empty C string stands for the root, so {"", 1} records the root as expanded.
            const QString path = *relative ? Path(QString::fromLatin1(relative)) : Root();
            doc->m_treeDirs.push_back(std::make_unique<CTreeNodeInfo>(path, CTreeNodeInfo::kPlainImage, expanded));
        }
    }

    CRecordingUiServices ui;
    std::unique_ptr<CStrovanderDoc> doc;

private:
    QTemporaryDir m_dir;
};

} // namespace BrowserTest
