/*
 * Shows one directory's filtered files through a model that reads straight from the viewer's own
 * file list. Every change to that list (ShowDirectory, Clear, AddFile) begins with the model's
 * BeginChange before the list is touched and ends with FillRows, which closes the reset and drops
 * the drop highlight. Row signals from the base list view become file paths: activation goes to
 * fileActivated, pointing and clicking go to infoPathChanged, a drag start goes to StartDrag, and
 * a context request opens the view menu. The document is held in a QPointer, so PrepareDrag gives
 * no drag once the document has gone.
 */
#include "collection/FileViewer.h"

#include "collection/BusyProgress.h"
#include "collection/ClipList.h"
#include "collection/FileViewerModel.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/ViewRegistry.h"
#include "model/sources/DragBlock.h"
#include "model/sources/DraggedItems.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>

namespace {

// One item of the view menu: its label and the view mode it switches to.
struct ViewChoice
{
    const char* text;
    CMultiModeListView::ViewMode mode;
};
// The order here is the order of the items in BuildViewMenu.
const ViewChoice kViews[] = {{"Details", CMultiModeListView::ViewMode::Details},
                             {"Large Icons", CMultiModeListView::ViewMode::LargeIcons},
                             {"Small Icons", CMultiModeListView::ViewMode::SmallIcons},
                             {"List", CMultiModeListView::ViewMode::List}};

} // namespace

// A null document falls back to the active document at construction time.
CFileViewer::CFileViewer(CStrovanderDoc* doc, QWidget* parent)
    : CMultiModeListView(parent), m_pDoc(doc ? doc : GetActiveDoc())
{
    setObjectName(QStringLiteral("fileViewer"));
    SetBackgroundColour(CClipList::ListBackgroundColour());
    // The rows are read from the list of files as they are drawn: a listing holds no item per file.
    m_pRows = new CFileViewerModel(m_files, this);
    SetItemModel(m_pRows);
    // Each column is as wide as its header text plus a margin. The Modified column is measured on
    // a full-length date sample, so a whole date and time fits.
    SetColumnWidth(ColumnName, TextWidth(QStringLiteral("Name")) + 150);
    SetColumnWidth(ColumnSize, TextWidth(QStringLiteral("Size")) + 50);
    SetColumnWidth(ColumnModified, TextWidth(QStringLiteral("00/00/0000 00:00:00")) + 20);
    SetViewStyle(ViewMode::List);
    // A folder of thousands of files is laid out a batch at a time between events, first rows first.
    IconView()->setLayoutMode(QListView::Batched);
    SetRowPointing(true);
    // A viewer made for a new bar starts with no file of an earlier one waiting to be dropped.
    CDraggedItems::Instance().DestroyPendingDragSource();

    connect(this, &CMultiModeListView::dragStartRequested, this, &CFileViewer::StartDrag);
    // A row without a file, such as -1, gives an empty path and sends nothing.
    connect(this, &CMultiModeListView::rowActivated, this, [this](int row) {
        const QString path = GetFilePath(row);
        if (!path.isEmpty())
            emit fileActivated(path);
    });
    connect(this, &CMultiModeListView::rowPointed, this, &CFileViewer::OnRowPointed);
    // Pointing and clicking report the same way, so the info path follows whichever came last; a
    // row without a file sends "".
    connect(this, &CMultiModeListView::rowClicked, this, &CFileViewer::OnRowPointed);
    connect(this, &CMultiModeListView::itemContextMenuRequested, this, [this](QPoint globalPos) {
        // The menu is owned here and destroyed when exec returns.
        std::unique_ptr<QMenu> menu = BuildViewMenu();
        menu->exec(globalPos);
    });
}

CFileViewer::~CFileViewer() = default;

void CFileViewer::ShowDirectory(const QString& directory, const QStringList& extensions)
{
    m_strDirectory = directory;
    m_extensions = extensions;
    // The progress window is made only on the first progress report and takes that report's total.
    // A read that reports nothing shows no window. Whatever was made is destroyed when
    // ShowDirectory returns.
    std::unique_ptr<CBusyProgress> progress;
    // The reset must begin before ReadDirectory changes the list the model reads from, so no view
    // reads rows while they change.
    m_pRows->BeginChange();
    m_files.ReadDirectory(directory, extensions, [&](int done, int total) {
        if (!progress)
            progress = std::make_unique<CBusyProgress>(this, QStringLiteral("Reading %1...").arg(directory), total);
        progress->Step(done);
    });
    FillRows();
}

void CFileViewer::Refresh()
{
    // Before any ShowDirectory, or after Clear, there is no directory and Refresh does nothing.
    if (!m_strDirectory.isEmpty())
        ShowDirectory(m_strDirectory, m_extensions);
}

void CFileViewer::Clear()
{
    m_strDirectory.clear();
    m_extensions.clear();
    m_pRows->BeginChange();
    m_files.Clear();
    FillRows();
}

void CFileViewer::AddFile(int icon, const QString& name, const QString& path)
{
    m_pRows->BeginChange();
    // InsertSorted places the file; the whole model is still reset, not just one row inserted.
    m_files.InsertSorted(std::make_unique<CFileInfo>(icon, name, path));
    FillRows();
}

void CFileViewer::FillRows()
{
    // The views take the changed list in one reset (every view laid out once, the highlight gone).
    m_pRows->EndChange();
    ClearDropHighlight();
}

QString CFileViewer::GetFilePath(int row) const
{
    // At gives null for a row with no file, which becomes "".
    const CFileInfo* file = m_files.At(row);
    return file ? file->m_strPath : QString();
}

void CFileViewer::OnRowPointed(int row)
{
    emit infoPathChanged(GetFilePath(row));
}

// ---- dragging out

std::unique_ptr<QMimeData> CFileViewer::PrepareDrag(int row)
{
    const QString path = GetFilePath(row);
    // Without a file or a document there is no drag.
    if (path.isEmpty() || !m_pDoc)
        return nullptr;
    // The source for the file is prepared before the drag; if that fails, no drag starts.
    if (!CDraggedItems::Instance().PrepareFileViewerDrag(*m_pDoc, path))
        return nullptr;
    const QByteArray block = CDragBlock::BuildFileViewerBlock(path);
    // An empty drag block also means no drag.
    if (block.isEmpty())
        return nullptr;
    // MakeMimeData returns a raw pointer, which the unique_ptr takes over.
    return std::unique_ptr<QMimeData>(CDragBlock::MakeMimeData(block));
}

void CFileViewer::StartDrag(int row)
{
    std::unique_ptr<QMimeData> data = PrepareDrag(row);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the mime data, so it is released from the unique_ptr.
    drag->setMimeData(data.release());
    // Copy and move are offered, with copy as the default.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// ---- views

std::unique_ptr<QMenu> CFileViewer::BuildViewMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    for (const ViewChoice& choice : kViews) {
        QAction* action = menu->addAction(QString::fromLatin1(choice.text));
        // Each action carries its mode as an int, so the menu can be checked without the label.
        action->setData(int(choice.mode));
        action->setCheckable(true);
        action->setChecked(GetViewStyle() == choice.mode);
        // The mode is copied so the lambda captures it by value and not the loop variable.
        const ViewMode mode = choice.mode;
        connect(action, &QAction::triggered, this, [this, mode] { SetViewStyle(mode); });
    }
    return menu;
}
