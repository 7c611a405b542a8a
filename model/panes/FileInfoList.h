#pragma once
// The files the file viewer lists: the files of one directory that a file filter admits, kept in
// order of their names without regard to case. Row i of the viewer shows entry i.
#include "model/panes/FileInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CFileInfoList
{
public:
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The entry at an index; nullptr outside the list.
    const CFileInfo* At(int index) const;
    void Clear() { m_entries.clear(); }

    // Before the first entry whose name compares greater without regard to case, so that equal
    // names keep their order of arrival.
    void InsertSorted(std::unique_ptr<CFileInfo> entry);

    // Whether a file name passes a filter's extensions: one is "*", or equals the name's extension
    // (the text after its last ".") without regard to case. No extensions pass nothing.
    static bool MatchesFilter(const QString& fileName, const QStringList& extensions);

    // The list becomes the files of the directory (never its sub-directories; hidden files too)
    // that pass the filter, with the shell's small icon of each. A directory that cannot be read
    // gives an empty list. progress (when given) hears how many of how many entries are done.
    void ReadDirectory(const QString& directory, const QStringList& extensions,
                       const std::function<void(int done, int total)>& progress = {});

private:
    std::vector<std::unique_ptr<CFileInfo>> m_entries;
};
