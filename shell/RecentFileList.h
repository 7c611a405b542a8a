#pragma once
// The recent-file list of the File menu: four project paths, the most recent first, kept in the
// settings store ("Recent File List" beside the settings) on every run. Each change is written at
// once, so the list survives whatever ends the run.
#include <QString>
#include <QStringList>

class CRecentFileList
{
public:
    static constexpr int kSize = 4;

    // Reads the stored list (duplicates and entries that are not absolute paths left out).
    void Load();
    void Save() const;

    // Puts the path first (made absolute and clean), dropping an older entry for it and whatever
    // falls off the end; written at once.
    void Add(const QString& path);
    // Removes entry index (0 is the most recent); written at once. Nothing for an index out of range.
    void Remove(int index);

    const QStringList& Paths() const { return m_paths; }
    int Count() const { return int(m_paths.size()); }
    // "" for an index out of range.
    QString Path(int index) const;

    static QString NormalisePath(const QString& path);

private:
    QStringList m_paths;
};
