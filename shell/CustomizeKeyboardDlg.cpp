/*
 * A modal dialog that edits a working copy (m_working) of a shortcut manager's table and hands it
 * back only when closed with Close. Picking a category fills the command list. Picking a command
 * shows its keys in CKeyListBox and its two-line description. Next Key Typed captures a key
 * through the replaceable m_keyCapture and assigns it to the selected command, and Remove, Default
 * and Load change the working copy. Save and Load go through CShortCutImpex. Every change ends in
 * Refresh, which reselects the current command and refills the optional table. Controls are placed
 * in dialog units scaled to the dialog's font.
 */
#include "shell/CustomizeKeyboardDlg.h"

#include "model/commands/CommandDescriptor.h"
#include "model/commands/ShortCutManager.h"
#include "model/file/ShortCutImpex.h"
#include "model/sources/SourceAdding.h"
#include "platform/UiServices.h"
#include "shell/DialogUnits.h"
#include "shell/KeyCaptureDlg.h"
#include "shell/KeyListBox.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Each command list item carries its descriptor's address as an integer under this role, and
// SelectedCommand turns it back into a pointer.
constexpr int kCommandRole = Qt::UserRole;

const QString& FileFilter()
{
    static const QString filter = QStringLiteral("Strovander shortcut table(*.svs)");
    return filter;
}

FileDialogRequest TableFileRequest(const QString& caption)
{
    FileDialogRequest request;
    request.caption = caption;
    request.filter = FileFilter();
    request.defaultSuffix = QStringLiteral("svs");
    return request;
}

void ShowError(const QString& text)
{
    UiServices().MessageBox(text, ApplicationTitle(), MsgIcon::Exclamation, MsgButtons::Ok);
}

} // namespace

CCustomizeKeyboardDlg::CCustomizeKeyboardDlg(const CShortCutManager& manager, QWidget* parent)
    : QDialog(parent), m_working(manager), m_categories(manager.GetCategories())
{
    setWindowTitle(QStringLiteral("Customize Keyboard"));
    setObjectName(QStringLiteral("customizeKeyboardDialog"));
    m_keyCapture = [this](bool& shift, bool& ctrl, quint32& key) {
        return CKeyCaptureDlg::CaptureKey(this, shift, ctrl, key);
    };

    CreateControls();
    SetTableColumns();
    {
        // Blocked so that filling and picking the first category does not run the category
        // handler; the list is filled explicitly just below.
        const QSignalBlocker blocker(m_pCategory);
        m_pCategory->addItems(m_categories);
        m_pCategory->setCurrentIndex(0);
    }
    // The order matters: controls must exist before the table columns are sized from the table's
    // width, and before the first command's keys and description are shown.
    FillCommandList(m_pCategory->currentText());
    SelectCommand(0);
    ResizeForTable();
    CreateToolTips();
    // Remove starts disabled; SelectKey enables it only after a key has been selected.
    m_pRemove->setEnabled(false);
    m_pKeys->SetRemoveButton(m_pRemove);

    connect(m_pCategory, &QComboBox::currentIndexChanged, this, &CCustomizeKeyboardDlg::OnSelChangeCategory);
    connect(m_pCommands, &QListWidget::itemSelectionChanged, this, &CCustomizeKeyboardDlg::SyncCommandSelection);
    connect(m_pRemove, &QPushButton::clicked, this, &CCustomizeKeyboardDlg::OnRemove);
    connect(m_pDefault, &QPushButton::clicked, this, &CCustomizeKeyboardDlg::OnDefault);
    connect(m_pShowTable, &QPushButton::clicked, this, &CCustomizeKeyboardDlg::OnShowTable);
    connect(m_pNextKey, &QPushButton::clicked, this, &CCustomizeKeyboardDlg::OnNextKeyTyped);
    connect(m_pSave, &QPushButton::clicked, this, &CCustomizeKeyboardDlg::OnSave);
    connect(m_pLoad, &QPushButton::clicked, this, &CCustomizeKeyboardDlg::OnLoad);
    // Close is the only button wired to accept, and only an accepted dialog changes the manager.
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
}

CCustomizeKeyboardDlg::~CCustomizeKeyboardDlg() = default;

bool CCustomizeKeyboardDlg::CustomizeKeyboard(CShortCutManager& manager, QWidget* parent)
{
    // The dialog works on its own copy, so the manager stays untouched while it runs.
    CCustomizeKeyboardDlg dialog(manager, parent);
    dialog.exec();
    return dialog.ApplyResult(manager);
}

bool CCustomizeKeyboardDlg::ApplyResult(CShortCutManager& manager) const
{
    // A rejected dialog, for example one closed with Escape, discards every change in the working
    // copy.
    if (result() != QDialog::Accepted)
        return false;
    manager.SetCurrentTable(m_working.Table());
    return true;
}

void CCustomizeKeyboardDlg::SetKeyCapture(KeyCapture capture)
{
    m_keyCapture = std::move(capture);
}

QSize CCustomizeKeyboardDlg::ClientSizeFor(bool tableShown, QSize baseUnits)
{
    // The wide size leaves room for the shortcut table to the right. Both sizes are in dialog
    // units and are scaled by the given base units.
    const QSize units = tableShown ? kWideUnits : kNarrowUnits;
    return CDialogUnits(baseUnits).Size(units.width(), units.height());
}

void CCustomizeKeyboardDlg::CreateControls()
{
    const CDialogUnits units = CDialogUnits::ForFont(font());
    // A label of one line: the template's 8 units are the font's height.
    const auto label = [&](const QString& text, int x, int y) {
        auto* item = new QLabel(text, this);
        // Only the label's position comes from the template rectangle. Its width is the text's
        // own, and its height is one font line plus a pixel.
        item->setGeometry(QRect(units.Rect(x, y, 0, 8).topLeft(), QSize(item->sizeHint().width(), units.Y(8) + 1)));
        return item;
    };
    const auto button = [&](const QString& text, QRect place) {
        auto* item = new QPushButton(text, this);
        item->setGeometry(place);
        return item;
    };

    // Created in the template's order, which is also the tab order.
    m_pCategoryLabel = label(QStringLiteral("Category:"), 5, 2);
    m_pCategory = new QComboBox(this);
    // The template gives the width, while the height is the combo box's own preferred height.
    m_pCategory->setGeometry(QRect(units.Rect(5, 13, 115, 12).topLeft(),
                                   QSize(units.X(115), m_pCategory->sizeHint().height())));
    m_pCategory->setMaxVisibleItems(12);

    m_pCommandsLabel = label(QStringLiteral("Commands:"), 5, 28);
    m_pCommands = new QListWidget(this);
    m_pCommands->setGeometry(units.Rect(5, 39, 115, 89));
    m_pCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pCommands->setUniformItemSizes(true);

    m_pKeysLabel = label(QStringLiteral("Current keys:"), 126, 2);
    m_pKeys = new CKeyListBox(this);
    m_pKeys->setGeometry(units.Rect(126, 13, 105, 35));

    m_pDescriptionBox = new QGroupBox(QStringLiteral("Description:"), this);
    for (QLabel*& line : m_pDescription) {
        line = new QLabel(this);
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Created with an empty rectangle because PlaceDescriptionBox sets its place once the
    // description box's height is known.
    m_pNextKey = button(QStringLiteral("Next Key Typed"), QRect());
    PlaceDescriptionBox();
    m_pRemove = button(QStringLiteral("Remove"), units.Rect(236, 10, 31, 14));
    m_pDefault = button(QStringLiteral("Default "), units.Rect(236, 42, 31, 14));
    m_pSave = button(QStringLiteral("Save "), units.Rect(236, 60, 31, 14));
    m_pLoad = button(QStringLiteral("Load"), units.Rect(236, 79, 31, 14));
    m_pClose = button(QStringLiteral("Close"), units.Rect(5, 132, 48, 14));
    m_pClose->setDefault(true);
    m_pShowTable = button(QStringLiteral("Show Table >>"), units.Rect(215, 132, 52, 14));

    m_pTableLabel = label(QStringLiteral("Current shortcut table:"), 272, 2);
    m_pTable = new QTreeWidget(this);
    m_pTable->setGeometry(units.Rect(272, 10, 218, 136));
    m_pTable->setColumnCount(2);
    m_pTable->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Shortcut")});
    m_pTable->header()->setSectionsClickable(false);
    m_pTable->header()->setStretchLastSection(false);
    m_pTable->setRootIsDecorated(false);
    m_pTable->setItemsExpandable(false);
    m_pTable->setUniformRowHeights(true);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
}

void CCustomizeKeyboardDlg::CreateToolTips()
{
    m_pShowTable->setToolTip(QStringLiteral("Show\\Hide current shortcut table"));
    m_pClose->setToolTip(QStringLiteral("Close dialog, save changes"));
    m_pRemove->setToolTip(QStringLiteral("Remove shortcut"));
    m_pDefault->setToolTip(QStringLiteral("Load default shortcut table"));
    m_pSave->setToolTip(QStringLiteral("Save current shortcut table to file"));
    m_pLoad->setToolTip(QStringLiteral("Load  shortcut table from file"));
    m_pNextKey->setToolTip(QStringLiteral("Set new shortcut"));
}

void CCustomizeKeyboardDlg::SetTableColumns()
{
    // The table list's client width, without its frame.
    const int width = m_pTable->width() - 2 * m_pTable->frameWidth();
    // The first column gets two thirds and the second the remainder, so the two always fill the
    // width: for a width of 301 they get 200 and 101.
    m_pTable->setColumnWidth(0, 2 * width / 3);
    m_pTable->setColumnWidth(1, width - 2 * width / 3);
}

void CCustomizeKeyboardDlg::FillCommandList(const QString& category)
{
    const QSignalBlocker blocker(m_pCommands);
    // Signals are blocked so that clearing and refilling the list does not run
    // SyncCommandSelection against a half-built list.
    m_pCommands->clear();
    for (const CCommandDescriptor* command : m_working.CommandsOf(category)) {
        auto* item = new QListWidgetItem(command->listName, m_pCommands);
        item->setData(kCommandRole, QVariant::fromValue(reinterpret_cast<quintptr>(command)));
    }
}

const CCommandDescriptor* CCustomizeKeyboardDlg::SelectedCommand() const
{
    const QList<QListWidgetItem*> selected = m_pCommands->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return reinterpret_cast<const CCommandDescriptor*>(selected.constFirst()->data(kCommandRole).value<quintptr>());
}

void CCustomizeKeyboardDlg::SelectCommand(int index)
{
    const int count = m_pCommands->count();
    if (count == 0)
        return;
    // An out-of-range index is pulled back into the list: with 5 items, index 7 selects row 4.
    index = std::clamp(index, 0, count - 1);
    {
        // Blocked so that selecting the row does not trigger SyncCommandSelection, which would
        // call back into this method.
        const QSignalBlocker blocker(m_pCommands);
        m_pCommands->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    m_pCommands->scrollToItem(m_pCommands->item(index));
    const CCommandDescriptor* command = SelectedCommand();
    if (!command)
        return;
    // The keys and description follow the selected item's descriptor, not the index.
    FillKeyList(command->commandId);
    ShowDescription(*command);
}

void CCustomizeKeyboardDlg::FillKeyList(Cmd::Id commandId)
{
    m_pKeys->Fill(m_working.ShortCutsOf(commandId));
}

int CCustomizeKeyboardDlg::DescriptionLineHeight(const QString& text) const
{
    // A line wider than the label wraps at its blanks; an empty one keeps the height of one line.
    const CDialogUnits units = CDialogUnits::ForFont(font());
    const QFontMetrics metrics(m_pDescription[0]->font());
    // The rectangle is as wide as a description line and high enough that wrapping is never cut
    // off.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, units.X(kDescriptionLineUnits), 1 << 16),
                                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return std::max(units.Y(8) + 1, wrapped.height());
}

void CCustomizeKeyboardDlg::PlaceDescriptionLines(const QString& first, const QString& second)
{
    const CDialogUnits units = CDialogUnits::ForFont(font());
    // The template's places: the second line one unit right of the first, one unit below it.
    const QRect line0 = units.Rect(129, 59, kDescriptionLineUnits, 8);
    const int height0 = DescriptionLineHeight(first);
    m_pDescription[0]->setGeometry(QRect(line0.topLeft(), QSize(line0.width(), height0)));
    // The second line starts one dialog unit below the first line's measured bottom, less a pixel.
    // Example: top 100, height 17 and a unit of 2 pixels put it at 118.
    const int top1 = line0.top() + height0 + units.Y(1) - 1;
    m_pDescription[1]->setGeometry(
        QRect(QPoint(units.X(130), top1), QSize(line0.width(), DescriptionLineHeight(second))));
}

void CCustomizeKeyboardDlg::PlaceDescriptionBox()
{
    // The box holds the tallest description of the catalogue, so that it stands still from one
    // command to the next; Next Key Typed follows below it.
    const CDialogUnits units = CDialogUnits::ForFont(font());
    int bottom = 0;
    // Every description in the catalogue is laid out once to find the lowest bottom its second
    // line can reach. Each description must split into at least two lines.
    for (const CCommandDescriptor* command : m_working.CommandsOf(QString::fromLatin1(kAllCommandsCategory))) {
        const QStringList lines = command->SplitDescription();
        PlaceDescriptionLines(lines.at(0), lines.at(1));
        bottom = std::max(bottom, m_pDescription[1]->geometry().bottom() + 1);
    }
    const QRect templateBox = units.Rect(126, 50, 105, 31);
    // Below the second line, the template's margin.
    const int margin = units.Y(81) - (units.Y(68) + units.Y(8) + 1);
    QRect box = templateBox;
    // The box only ever grows beyond the template. Next Key Typed then moves down by the same
    // amount the box grew.
    box.setBottom(std::max(templateBox.bottom(), bottom + margin - 1));
    m_pDescriptionBox->setGeometry(box);
    const QRect nextKey = units.Rect(126, 87, 105, 14);
    m_pNextKey->setGeometry(nextKey.translated(0, box.bottom() - templateBox.bottom()));
    // Resets both lines after the measuring loop moved them.
    PlaceDescriptionLines(QString(), QString());
}

void CCustomizeKeyboardDlg::ShowDescription(const CCommandDescriptor& command)
{
    const QStringList lines = command.SplitDescription();
    m_pDescription[0]->setText(lines.at(0));
    m_pDescription[1]->setText(lines.at(1));
    PlaceDescriptionLines(lines.at(0), lines.at(1));
}

void CCustomizeKeyboardDlg::OnSelChangeCategory()
{
    // The key list is emptied first so it never shows the keys of a command from the old category.
    m_pKeys->Fill({});
    FillCommandList(m_pCategory->currentText());
    SelectCommand(0);
}

void CCustomizeKeyboardDlg::SyncCommandSelection()
{
    const int count = m_pCommands->count();
    if (count == 0)
        return;
    const QList<QListWidgetItem*> selected = m_pCommands->selectedItems();
    // If the user left nothing selected, the last row is selected again, so some command is always
    // shown.
    SelectCommand(selected.isEmpty() ? count - 1 : m_pCommands->row(selected.constFirst()));
}

void CCustomizeKeyboardDlg::ResizeForTable()
{
    // A fixed size is used so the dialog cannot be resized by hand, and the table is shown only in
    // the wide layout.
    setFixedSize(ClientSizeFor(m_bTableShown, CDialogUnits::ForFont(font()).BaseUnits()));
    m_pTable->setVisible(m_bTableShown);
    m_pTableLabel->setVisible(m_bTableShown);
}

void CCustomizeKeyboardDlg::FillTable()
{
    m_pTable->clear();
    QList<QTreeWidgetItem*> items;
    for (const CShortCutWorkingCopy::TableRow& row : m_working.TableRows())
        items.append(new QTreeWidgetItem(QStringList{row.command, row.keyText}));
    m_pTable->addTopLevelItems(items);
}

void CCustomizeKeyboardDlg::Refresh()
{
    const QList<QListWidgetItem*> selected = m_pCommands->selectedItems();
    // The current row is kept, so the same command's keys are shown again after the working copy
    // changed. With no selection the first row is used.
    SelectCommand(selected.isEmpty() ? 0 : m_pCommands->row(selected.constFirst()));
    if (m_bTableShown)
        FillTable();
}

void CCustomizeKeyboardDlg::SelectKey(const CShortCut* shortCut)
{
    m_pKeys->setFocus();
    // Remove is enabled only when the key list actually selected the given shortcut.
    if (m_pKeys->SelectShortCut(shortCut))
        m_pRemove->setEnabled(true);
}

void CCustomizeKeyboardDlg::OnRemove()
{
    const CShortCut* shortCut = m_pKeys->SelectedShortCut();
    // Nothing is selected in the key list, so the button is just switched off again.
    if (!shortCut) {
        m_pRemove->setEnabled(false);
        return;
    }
    // The list entry is deleted first and then the same shortcut is removed from the working copy.
    // Both use the pointer read above.
    m_pKeys->DeleteSelected();
    m_working.Remove(shortCut);
    if (m_bTableShown)
        FillTable();
    m_pRemove->setEnabled(false);
}

void CCustomizeKeyboardDlg::OnDefault()
{
    const MsgAnswer answer = UiServices().MessageBox(
        QStringLiteral("Are you shure you want to load default shortcut table?\n")
            + QStringLiteral("This action will remove custom shortcut table."),
        QStringLiteral("Load Default Shortcut Table."), MsgIcon::Exclamation, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes)
        return;
    // Only the working copy is reset; the manager keeps its table unless the dialog is later
    // accepted.
    m_working.ResetToDefault();
    Refresh();
}

void CCustomizeKeyboardDlg::OnShowTable()
{
    m_bTableShown = !m_bTableShown;
    ResizeForTable();
    m_pShowTable->setText(m_bTableShown ? QStringLiteral("<< Hide Table") : QStringLiteral("Show Table >>"));
    if (m_bTableShown)
        FillTable();
}

void CCustomizeKeyboardDlg::OnNextKeyTyped()
{
    bool shift = false;
    bool ctrl = false;
    quint32 key = 0;
    // A capture that is missing or cancelled leaves everything as it was.
    if (!m_keyCapture || !m_keyCapture(shift, ctrl, key))
        return;
    // The key typed while no command is selected is dropped.
    const CCommandDescriptor* command = SelectedCommand();
    if (!command)
        return;
    const CShortCut* added = m_working.AssignKey(*command, shift, ctrl, key);
    // AssignKey may refuse the key by returning null, and then nothing is refreshed.
    if (!added)
        return;
    Refresh();
    // Selecting the new key after Refresh shows it in the refilled key list and enables Remove.
    SelectKey(added);
}

void CCustomizeKeyboardDlg::OnSave()
{
    FileDialogRequest request = TableFileRequest(QStringLiteral("Save Shortcut Table To File"));
    const QString path = UiServices().GetSaveFileName(request);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // What is saved is the working copy, with any changes not yet applied to the manager.
    const CShortCutImpex::Result result = CShortCutImpex::SaveTable(m_working.Table(), path);
    if (result != CShortCutImpex::Result::Done)
        ShowError(CShortCutImpex::ErrorText(result));
}

void CCustomizeKeyboardDlg::OnLoad()
{
    FileDialogRequest request = TableFileRequest(QStringLiteral("Load Shortcut Table From File"));
    const QStringList paths = UiServices().GetOpenFileNames(request);
    // Several files may be picked, but only the first is loaded.
    if (paths.isEmpty())
        return;
    const MsgAnswer answer = UiServices().MessageBox(
        QStringLiteral("Are you shure you want to load new shortcut table from file?\n")
            + QStringLiteral("This action will remove your current shortcut table."),
        QStringLiteral("Load Shortcut Table From File."), MsgIcon::Exclamation, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes)
        return;
    ShortCutArray loaded;
    const CShortCutImpex::Result result = CShortCutImpex::LoadTable(paths.constFirst(), loaded);
    // A failed load does not keep the current table: OnLoadFailed replaces it with the default
    // one.
    if (result != CShortCutImpex::Result::Done) {
        OnLoadFailed(CShortCutImpex::ErrorText(result));
        return;
    }
    // The loaded table replaces the working copy only after it loaded without error.
    m_working.Replace(std::move(loaded));
    Refresh();
}

void CCustomizeKeyboardDlg::OnLoadFailed(const QString& text)
{
    ShowError(text);
    // After the error message the working copy falls back to the default table and the view is
    // refreshed to match.
    m_working.ResetToDefault();
    Refresh();
}
