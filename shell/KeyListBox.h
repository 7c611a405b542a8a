#pragma once
// The "Current keys:" list of the Customize Keyboard dialog: the key texts of one command, sorted
// by text, each entry standing for its own shortcut of the dialog's working table (observed; the
// dialog refills the list whenever that table changes).
//
// It keeps the Remove button's state: enabled exactly while an entry is selected. When the list
// loses the focus to any widget but the Remove button, its selection is cleared and Remove is
// disabled; the focus moving to Remove keeps both, so that the button's click acts on the
// selection.
#include <QAbstractButton>
#include <QListWidget>
#include <QPointer>

#include <vector>

class CShortCut;

class CKeyListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CKeyListBox(QWidget* parent = nullptr);

    // The button whose state the list keeps (observed).
    void SetRemoveButton(QAbstractButton* button);
    QAbstractButton* RemoveButton() const { return m_remove; }

    // Empties the list, then one entry per shortcut (its key text); no entry is selected.
    void Fill(const std::vector<const CShortCut*>& shortCuts);
    // The selected entry's shortcut, or nullptr.
    const CShortCut* SelectedShortCut() const;
    // Selects the shortcut's entry; false when the list has none for it.
    bool SelectShortCut(const CShortCut* shortCut);
    // Deletes the selected entry (Remove's step in the list); false when none is selected.
    bool DeleteSelected();

    // A selection change: Remove follows whether an entry is selected.
    void OnSelChange();
    // The focus went to newFocus (nullptr: out of the application).
    void OnKillFocus(QWidget* newFocus);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QAbstractButton> m_remove;
};
