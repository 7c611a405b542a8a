#pragma once
// The clip collection bar's middle pane: the files of one directory (the one chosen in the source
// browser) that a file filter admits, in name order without regard to case, shown in one of the four
// list views (its context menu switches them; details show name, size and date).
//
// A double click hands the file to fileActivated (the bar adds it to the clip collection); a drag
// carries it in the drag block of sources to the tracks view or the clip list, with the file's
// source made in advance when it is not in the collection yet (CDraggedItems). Pointing at or
// clicking a file sends its full path to infoPathChanged ("" over no file).
#include "collection/MultiModeListView.h"
#include "model/panes/FileInfoList.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CFileViewerModel;
class CStrovanderDoc;
class QMenu;
class QMimeData;

class CFileViewer : public CMultiModeListView
{
    Q_OBJECT

public:
    enum Column : int { ColumnName = 0, ColumnSize = 1, ColumnModified = 2 };

    // The document whose collection the drags go to; the active document when none is given.
    explicit CFileViewer(CStrovanderDoc* doc = nullptr, QWidget* parent = nullptr);
    ~CFileViewer() override;

    // Lists the files of the directory that pass the extensions (see CFileInfoList).
    void ShowDirectory(const QString& directory, const QStringList& extensions);
    // Lists the directory shown again with the same extensions (files come and go on disk).
    void Refresh();
    // No directory, no rows.
    void Clear();
    static bool MatchesFilter(const QString& fileName, const QStringList& extensions)
    {
        return CFileInfoList::MatchesFilter(fileName, extensions);
    }
    // One file more, in its place by name.
    void AddFile(int icon, const QString& name, const QString& path);

    const QString& GetDirectory() const { return m_strDirectory; }
    const QStringList& GetExtensions() const { return m_extensions; }
    const CFileInfoList& Files() const { return m_files; }
    // The full path of a row's file; "" for no row.
    QString GetFilePath(int row) const;

    // The data of a drag of the row: the file-viewer drag block; nullptr when there is no drag (no
    // row, no source can be made of the file, no shown track takes it).
    std::unique_ptr<QMimeData> PrepareDrag(int row);
    void StartDrag(int row);

    // The views menu as it would open now (items carry the view as data).
    std::unique_ptr<QMenu> BuildViewMenu();

signals:
    void fileActivated(const QString& path);
    void infoPathChanged(const QString& path);

private:
    void FillRows();
    void OnRowPointed(int row);

    QPointer<CStrovanderDoc> m_pDoc;
    CFileInfoList m_files;
    CFileViewerModel* m_pRows = nullptr; // over m_files
    QString m_strDirectory;
    QStringList m_extensions;
};
