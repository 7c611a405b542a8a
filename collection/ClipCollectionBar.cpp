#include "collection/ClipCollectionBar.h"

#include "collection/BarDockState.h"
#include "collection/ClipList.h"
#include "collection/ClipListBase.h"
#include "collection/DirTree.h"
#include "collection/FileViewer.h"
#include "collection/FvrDirList.h"
#include "collection/HideColumnSplitterWnd.h"
#include "collection/TreeBase.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/CompactPath.h"
#include "model/panes/Readouts.h"
#include "model/project/TreeNodeInfoArray.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const char* const kPaneLabels[CClipCollectionBar::PaneCount] = {"Tree/List", "File Viewer", "Clip Collection"};

QLabel* NewLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CClipCollectionBar::CClipCollectionBar(QWidget* parent, CStrovanderDoc* doc)
    : CSCBarG(QStringLiteral("Clip Collection Bar"), parent),
      m_settings(LoadClipCollectionBarSettings()),
      m_registration(CViewRegistry::Instance().clipCollection, this)
{
    setObjectName(QStringLiteral("clipCollectionBar"));
    setAllowedAreas(Qt::BottomDockWidgetArea);
    CreateControls();
    SetSizes(m_settings.hrzSZ, m_settings.vrtSZ, m_settings.floatSZ);
    if (doc)
        CreatePanes(doc);
}

CClipCollectionBar::~CClipCollectionBar()
{
    if (m_pSplitter)
        m_pSplitter->removeEventFilter(this);
}

void CClipCollectionBar::CreateControls()
{
    m_pContents = new QWidget(this);
    m_pContents->setObjectName(QStringLiteral("clipCollectionContents"));
    auto* column = new QVBoxLayout(m_pContents);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    const int scrollExtent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The controls are laid out from the right edge and may run off the left one: they never make
    // the bar (and so the main window) wider than it would be without them.
    auto* controls = new QWidget(m_pContents);
    controls->setObjectName(QStringLiteral("clipCollectionControls"));
    controls->setMinimumWidth(1);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 15, 0);
    row->setSpacing(5);
    m_pInfoLabel = NewLabel(QString(), QStringLiteral("infoLabel"), controls);
    m_pInfoLabel->setMinimumWidth(0);
    m_pInfoLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pFilterLabel = NewLabel(QString(), QStringLiteral("filterLabel"), controls);
    m_pFilterLabel->setFixedWidth(m_pFilterLabel->fontMetrics().horizontalAdvance(QStringLiteral("File filter: ")) + 110);
    row->addWidget(m_pInfoLabel, 1);
    row->addSpacing(10);
    row->addWidget(m_pFilterLabel);
    for (int kind = 0; kind < PaneCount; ++kind) {
        auto* box = new QCheckBox(controls);
        box->setObjectName(QStringLiteral("paneCheck%1").arg(kFirstCheckId + kind));
        box->setFixedHeight(scrollExtent);
        box->setChecked(Flag(kind) != 0);
        // Until the panes exist there is nothing to show or hide.
        box->setEnabled(false);
        connect(box, &QCheckBox::clicked, this, [this, kind] { OnPaneCheck(kind); });
        m_checks[size_t(kind)] = box;
        row->addWidget(box);
        row->addWidget(NewLabel(QString::fromLatin1(kPaneLabels[kind]),
                                QStringLiteral("paneLabel%1").arg(kFirstCheckId + kind), controls));
    }
    column->addStretch(1); // replaced by the splitter once the panes exist
    column->addWidget(controls);
    column->addSpacing(scrollExtent / 2);
    setWidget(m_pContents);
}

bool CClipCollectionBar::CreatePanes(CStrovanderDoc* doc)
{
    if (m_bPanesCreated)
        return false;
    m_bPanesCreated = true;
    auto* column = static_cast<QVBoxLayout*>(m_pContents->layout());
    delete column->takeAt(0); // the stretch that held the splitter's place

    m_pDoc = doc ? doc : GetActiveDoc();
    // The stored records join the document before the tree lists anything, and what is to be
    // reopened is taken from them before listing changes their flags.
    if (m_pDoc && m_pDoc->m_treeDirs.empty())
        m_pDoc->m_treeDirs = CTreeNodeInfoArray::FromLists(m_settings.treeDirPaths, m_settings.treeDirExpansions);
    m_treeDirsToReopen = m_pDoc ? CTreeNodeInfoArray(m_pDoc->m_treeDirs).PathsToReopen() : QStringList();

    m_pSplitter = new CHideColumnSplitterWnd(PaneCount, m_pContents);
    m_pSplitter->setObjectName(QStringLiteral("clipCollectionSplitter"));
    auto* tree = new CTreeBase(m_pDoc, m_pSplitter);
    m_pDirTree = tree->DirTree();
    m_pSplitter->addWidget(tree);
    auto* viewer = new CFileViewer(m_pDoc, m_pSplitter);
    m_pSplitter->addWidget(viewer);
    tree->SetFileViewer(viewer);
    connect(tree, &CTreeBase::infoPathChanged, this, &CClipCollectionBar::ShowInfoPath);
    connect(viewer, &CFileViewer::infoPathChanged, this, &CClipCollectionBar::ShowInfoPath);
    connect(viewer, &CFileViewer::fileActivated, this, &CClipCollectionBar::AddFileToCollection);
    auto* clips = new CClipListBase(doc, m_pSplitter);
    clips->setObjectName(QStringLiteral("clipListBase"));
    m_pSplitter->addWidget(clips);
    // A wider bar widens the clip list; the browser and the viewer keep their widths.
    m_pSplitter->setStretchFactor(PaneTree, 0);
    m_pSplitter->setStretchFactor(PaneFileViewer, 0);
    m_pSplitter->setStretchFactor(PaneClipList, 1);
    // Each pane may be dragged down to the bar's own minimum, whatever its contents would like.
    for (int kind = 0; kind < PaneCount; ++kind)
        m_pSplitter->widget(kind)->setMinimumWidth(kMinimumPaneWidth);
    m_pSplitter->CapturePanes();
    column->insertWidget(0, m_pSplitter, 1);
    m_pSplitter->installEventFilter(this);

    for (int kind = 0; kind < PaneCount; ++kind) {
        if (Flag(kind) == 0)
            m_pSplitter->HideColumn(kind);
    }
    SyncChecks();
    m_bWidthsPending = true;
    ApplyPaneWidths();

    if (doc)
        SetFilterLabel(FileFilterLabelText(doc->m_nDirViewFilterIndex));
    ReopenTreeDirs();
    return true;
}

void CClipCollectionBar::CreateBar(QMainWindow& frame)
{
    frame.addDockWidget(Qt::BottomDockWidgetArea, this);
    ApplyBarDockState(frame, *this, Qt::BottomDockWidgetArea, int(m_settings.dockState), m_settings.topLeftPos);
    m_bBarCreated = true;
    ReopenTreeDirs();
}

void CClipCollectionBar::ReopenTreeDirs()
{
    // Once, when both the bar is docked and its tree exists, whichever comes last.
    if (m_bTreeDirsReopened || !m_bBarCreated || !m_pDirTree)
        return;
    m_bTreeDirsReopened = true;
    // The window is usable first: the tree lists the stored folders once the events of the start
    // are done, a big one a slice at a time (with its progress), unless it is wanted before then.
    m_pDirTree->ReopenPaths(std::exchange(m_treeDirsToReopen, QStringList()));
}

QStringList CClipCollectionBar::TreeDirsToReopen(const ClipCollectionBarSettings& settings)
{
    CTreeNodeInfoArray::Records records =
        CTreeNodeInfoArray::FromLists(settings.treeDirPaths, settings.treeDirExpansions);
    return CTreeNodeInfoArray(records).PathsToReopen();
}

// ---- panes

int& CClipCollectionBar::Flag(int kind)
{
    switch (kind) {
    case PaneTree:
        return m_settings.treePaneCheck;
    case PaneFileViewer:
        return m_settings.fileViewerPaneCheck;
    default:
        return m_settings.clipColPaneCheck;
    }
}

int CClipCollectionBar::Flag(int kind) const
{
    return const_cast<CClipCollectionBar*>(this)->Flag(kind);
}

int CClipCollectionBar::StoredWidth(int kind) const
{
    switch (kind) {
    case PaneTree:
        return m_settings.treePaneWidth;
    case PaneFileViewer:
        return m_settings.fileViewerPaneWidth;
    default:
        return m_settings.clipColPaneWidth;
    }
}

QWidget* CClipCollectionBar::GetPane(int kind) const
{
    if (!m_pSplitter || !m_pSplitter->IsColumnShown(kind))
        return nullptr;
    return m_pSplitter->Pane(kind);
}

CClipListBase* CClipCollectionBar::ClipListPane() const
{
    return m_pSplitter ? qobject_cast<CClipListBase*>(m_pSplitter->Pane(PaneClipList)) : nullptr;
}

CTreeBase* CClipCollectionBar::SourceBrowserPane() const
{
    return m_pSplitter ? qobject_cast<CTreeBase*>(m_pSplitter->Pane(PaneTree)) : nullptr;
}

CFileViewer* CClipCollectionBar::FileViewerPane() const
{
    return m_pSplitter ? qobject_cast<CFileViewer*>(m_pSplitter->Pane(PaneFileViewer)) : nullptr;
}

void CClipCollectionBar::AddFileToCollection(const QString& path)
{
    // The collection is the document's: a hidden clip list still takes the file (it is filled
    // while hidden, and shows the file when shown again).
    if (CClipListBase* pane = ClipListPane())
        pane->List()->AddSourceFile(path);
}

bool CClipCollectionBar::ResetSourceTree()
{
    if (!m_pDirTree)
        return false;
    m_pDirTree->FillTree(m_pDirTree->RootPath());
    // A project read brings its own favourites, which the list shows from now on.
    if (CTreeBase* browser = SourceBrowserPane())
        browser->FavouritesList()->FillList();
    return true;
}

bool CClipCollectionBar::SelectTreePath(const QString& path)
{
    // The tree settles what the start had to reopen first, as it would have without waiting.
    return m_pDirTree && m_pDirTree->SelectPath(path);
}

QCheckBox* CClipCollectionBar::PaneCheck(int kind) const
{
    return kind >= 0 && kind < PaneCount ? m_checks[size_t(kind)] : nullptr;
}

bool CClipCollectionBar::IsPaneShown(int kind) const
{
    return m_pSplitter && m_pSplitter->IsColumnShown(kind);
}

int CClipCollectionBar::PaneWidth(int kind) const
{
    return m_pSplitter ? m_pSplitter->ColumnWidth(kind) : -1;
}

void CClipCollectionBar::OnPaneCheck(int kind)
{
    if (kind < 0 || kind >= PaneCount || !m_pSplitter)
        return;
    for (int i = 0; i < PaneCount; ++i)
        Flag(i) = m_checks[size_t(i)]->isChecked() ? 1 : 0;
    ShowPane(kind, Flag(kind) != 0);
}

void CClipCollectionBar::SetPaneVisible(int kind, bool shown)
{
    if (kind < 0 || kind >= PaneCount || (Flag(kind) != 0) == shown)
        return;
    Flag(kind) = shown ? 1 : 0;
    m_checks[size_t(kind)]->setChecked(shown);
    ShowPane(kind, shown);
}

void CClipCollectionBar::ShowPane(int kind, bool shown)
{
    if (!m_pSplitter)
        return;
    if (shown)
        m_pSplitter->ShowColumn(kind);
    else
        m_pSplitter->HideColumn(kind);
    SyncChecks();
    m_pSplitter->RepaintPanes();
}

void CClipCollectionBar::SyncChecks()
{
    const bool canHide = m_pSplitter && m_pSplitter->CanHideColumns();
    const int visible = canHide ? m_pSplitter->VisibleColumnCount() : 0;
    for (int kind = 0; kind < PaneCount; ++kind) {
        QCheckBox* box = m_checks[size_t(kind)];
        if (!canHide) {
            box->setEnabled(false);
            continue;
        }
        // The flags follow what the splitter shows, also when it refused a change.
        const bool shown = m_pSplitter->IsColumnShown(kind);
        Flag(kind) = shown ? 1 : 0;
        box->setChecked(shown);
        box->setEnabled(!(shown && visible == 1));
    }
}

void CClipCollectionBar::ApplyPaneWidths()
{
    if (!m_pSplitter || !m_pSplitter->CanHideColumns())
        return;
    if (m_pSplitter->width() <= 0 || !m_pSplitter->isVisible()) {
        m_bWidthsPending = true;
        return;
    }
    m_bWidthsPending = false;
    int lastShown = -1;
    for (int kind = 0; kind < PaneCount; ++kind) {
        if (m_pSplitter->IsColumnShown(kind))
            lastShown = kind;
    }
    std::vector<int> widths(PaneCount, kMinimumPaneWidth);
    int used = 0;
    for (int kind = 0; kind < PaneCount; ++kind) {
        if (!m_pSplitter->IsColumnShown(kind) || kind == lastShown)
            continue;
        widths[size_t(kind)] = std::max(StoredWidth(kind), kMinimumPaneWidth);
        used += widths[size_t(kind)] + m_pSplitter->handleWidth();
    }
    // The last column shown takes the rest, as wide as it was at least.
    if (lastShown >= 0)
        widths[size_t(lastShown)] = std::max({StoredWidth(lastShown), m_pSplitter->width() - used, kMinimumPaneWidth});
    m_pSplitter->SetColumnWidths(widths);
}

bool CClipCollectionBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pSplitter && m_bWidthsPending && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        ApplyPaneWidths();
    return CSCBarG::eventFilter(watched, event);
}

void CClipCollectionBar::CapturePaneState(ClipCollectionBarSettings& settings) const
{
    int* widths[PaneCount] = {&settings.treePaneWidth, &settings.fileViewerPaneWidth, &settings.clipColPaneWidth};
    for (int kind = 0; kind < PaneCount; ++kind) {
        if (Flag(kind) == 0)
            *widths[kind] = -1;
    }
    // Widths the panes never had on screen (a bar hidden all along) stay as they were stored.
    if (!m_pSplitter || !m_pSplitter->CanHideColumns() || m_bWidthsPending)
        return;
    for (int kind = 0; kind < PaneCount; ++kind)
        *widths[kind] = m_pSplitter->ColumnWidth(kind);
}

// ---- labels

void CClipCollectionBar::SetInfoText(const QString& text)
{
    m_pInfoLabel->setText(text);
}

QString CClipCollectionBar::InfoText() const
{
    return m_pInfoLabel->text();
}

void CClipCollectionBar::ShowInfoPath(const QString& path)
{
    SetInfoText(path.isEmpty() ? QString()
                               : CompactPathToWindow(path, m_pInfoLabel->contentsRect().width(), m_pInfoLabel->fontMetrics()));
    m_pInfoLabel->setToolTip(path);
}

void CClipCollectionBar::SetFilterLabel(const QString& text)
{
    m_pFilterLabel->setText(text);
}

QString CClipCollectionBar::FilterLabel() const
{
    return m_pFilterLabel->text();
}

void CClipCollectionBar::RefreshFileViewer()
{
    if (const CStrovanderDoc* doc = GetActiveDoc())
        SetFilterLabel(FileFilterLabelText(doc->m_nDirViewFilterIndex));
    if (CTreeBase* browser = SourceBrowserPane())
        browser->RefreshFileViewer();
}

void CClipCollectionBar::RefillClipList()
{
    // Also while the pane is hidden, so that it shows the collection as it is when shown again.
    if (CClipListBase* pane = ClipListPane())
        pane->List()->FillList();
}

// ---- settings and the project file

QPoint CClipCollectionBar::FloatingPosition() const
{
    return isFloating() ? BarScreenRect(*this).topLeft() : m_settings.topLeftPos;
}

ClipCollectionBarSettings CClipCollectionBar::CurrentSettings() const
{
    ClipCollectionBarSettings settings = m_settings;
    settings.dockState = quint32(GetBarDockState(*this));
    settings.topLeftPos = FloatingPosition();
    settings.hrzSZ = HorizontalSize();
    settings.vrtSZ = VerticalSize();
    settings.floatSZ = FloatingSize();
    CapturePaneState(settings);
    if (m_pDoc)
        settings.SetTreeDirs(m_pDoc->m_treeDirs);
    return settings;
}

void CClipCollectionBar::SaveSettings()
{
    m_settings = CurrentSettings();
    SaveClipCollectionBarSettings(m_settings);
}

bool CClipCollectionBar::GetProjectLayout(ClipCollectionBarLayout& layout) const
{
    const ClipCollectionBarSettings settings = CurrentSettings();
    layout.dockState = int(settings.dockState);
    layout.position = settings.topLeftPos;
    layout.verticalSize = settings.vrtSZ;
    layout.horizontalSize = settings.hrzSZ;
    layout.floatingSize = settings.floatSZ;
    layout.paneShown[0] = settings.treePaneCheck != 0;
    layout.paneShown[1] = settings.fileViewerPaneCheck != 0;
    layout.paneShown[2] = settings.clipColPaneCheck != 0;
    layout.paneWidth[0] = settings.treePaneWidth;
    layout.paneWidth[1] = settings.fileViewerPaneWidth;
    layout.paneWidth[2] = settings.clipColPaneWidth;
    return true;
}

void CClipCollectionBar::ApplyProjectLayout(const ClipCollectionBarLayout& layout)
{
    SetSizes(layout.horizontalSize, layout.verticalSize, layout.floatingSize);
    // The bar never lets its last pane go: a block that hides all three leaves the panes as they are.
    if (!(layout.paneShown[0] || layout.paneShown[1] || layout.paneShown[2]))
        return;
    if (!m_pSplitter) {
        for (int kind = 0; kind < PaneCount; ++kind)
            Flag(kind) = layout.paneShown[kind] ? 1 : 0;
    } else {
        // Shown first, hidden after, so that a hide is never refused for being the last pane.
        for (int kind = 0; kind < PaneCount; ++kind) {
            if (layout.paneShown[kind])
                SetPaneVisible(kind, true);
        }
        for (int kind = 0; kind < PaneCount; ++kind) {
            if (!layout.paneShown[kind])
                SetPaneVisible(kind, false);
        }
    }
    m_settings.treePaneWidth = layout.paneWidth[0];
    m_settings.fileViewerPaneWidth = layout.paneWidth[1];
    m_settings.clipColPaneWidth = layout.paneWidth[2];
    ApplyPaneWidths();
}

void CClipCollectionBar::ApplyDockState(int state, QPoint position)
{
    QMainWindow* frame = Frame();
    if (!frame && !(frame = qobject_cast<QMainWindow*>(window())))
        return;
    // Docked at the bottom first, then by the state read.
    ApplyBarDockState(*frame, *this, Qt::BottomDockWidgetArea, kBarDocked, QPoint());
    ApplyBarDockState(*frame, *this, Qt::BottomDockWidgetArea, state, position);
    if (state == kBarFloating)
        m_settings.topLeftPos = position;
}
