/*
 * Each entry carries its shortcut's address in Qt::UserRole as an integer, and ShortCutOf turns it
 * back. The shortcuts are not owned and must outlive the entries. Selection changes, deletion and
 * focus loss each set the Remove button's enabled state. The button is held through a QPointer, so
 * a destroyed button is skipped.
 */
#include "shell/KeyListBox.h"

#include "model/commands/ShortCut.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>

namespace {

constexpr int kShortCutRole = Qt::UserRole;

const CShortCut* ShortCutOf(const QListWidgetItem* item)
{
    // A null item gives nullptr.
    return item ? reinterpret_cast<const CShortCut*>(item->data(kShortCutRole).value<quintptr>()) : nullptr;
}

} // namespace

CKeyListBox::CKeyListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With sorting on, entries follow their key text and not the order passed to Fill, so rows do
    // not match vector indexes.
    setSortingEnabled(true);
    connect(this, &QListWidget::itemSelectionChanged, this, &CKeyListBox::OnSelChange);
}

void CKeyListBox::SetRemoveButton(QAbstractButton* button)
{
    m_remove = button;
}

void CKeyListBox::Fill(const std::vector<const CShortCut*>& shortCuts)
{
    clear();
    for (const CShortCut* shortCut : shortCuts) {
        auto* item = new QListWidgetItem(shortCut->GetKeyText());
        item->setData(kShortCutRole, QVariant::fromValue(reinterpret_cast<quintptr>(shortCut)));
        addItem(item);
    }
    clearSelection();
    // Remove is disabled directly too, matching the empty selection.
    if (m_remove)
        m_remove->setEnabled(false);
}

const CShortCut* CKeyListBox::SelectedShortCut() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : ShortCutOf(selected.constFirst());
}

bool CKeyListBox::SelectShortCut(const CShortCut* shortCut)
{
    for (int i = 0; i < count(); ++i) {
        if (ShortCutOf(item(i)) == shortCut) {
            // ClearAndSelect leaves this entry as the only selection; the selection signal then
            // enables Remove through OnSelChange.
            setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

bool CKeyListBox::DeleteSelected()
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return false;
    // takeItem removes the entry and hands it over, and deleting it frees the list item but not
    // the shortcut.
    delete takeItem(row(selected.constFirst()));
    // The view would carry the selection to a neighbour; no entry stays selected.
    clearSelection();
    return true;
}

void CKeyListBox::OnSelChange()
{
    if (m_remove)
        m_remove->setEnabled(!selectedItems().isEmpty());
}

void CKeyListBox::OnKillFocus(QWidget* newFocus)
{
    // Focus moving to Remove keeps the selection, so the button's click still finds
    // SelectedShortCut.
    if (m_remove && newFocus == m_remove)
        return;
    clearSelection();
    if (m_remove)
        m_remove->setEnabled(false);
}

void CKeyListBox::focusOutEvent(QFocusEvent* event)
{
    // The application's focus widget is already the one that takes the focus.
    OnKillFocus(QApplication::focusWidget());
    QListWidget::focusOutEvent(event);
}
