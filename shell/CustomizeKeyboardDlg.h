#pragma once
// "Customize Keyboard": the commands of the catalogue by category, the keys and description of the
// selected command, Next Key Typed (a key from the key capture dialog), Remove, Default, Save and
// Load of .svs tables, and the whole table shown on the right ("Show Table >>").
//
// The dialog edits a working copy (CShortCutWorkingCopy) of the manager's current table and never
// changes the manager itself: CustomizeKeyboard puts the copy in force only when the dialog ends
// with Close; Escape and the close box discard it. A load that fails leaves the copy holding the
// default table. Messages, confirmations and file dialogs go through UiServices().
//
// The controls keep their template's places in dialog units of the dialog's font (CDialogUnits):
// 272 x 151 units, or 496 x 151 while the table is shown (408 x 245 and 744 x 245 pixels of client
// area at the resource font, 414 x 270 and 750 x 270 with a standard window frame). The two
// description lines wrap at their width, and the description box grows downwards (Next Key Typed
// with it) as far as the catalogue's tallest description needs.
//
// Use (the frame's "Customize keyboard..." command):
//     if (CCustomizeKeyboardDlg::CustomizeKeyboard(*doc->GetShortCutManager(), this)) ...
#include "model/commands/ShortCutWorkingCopy.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <functional>

class CCommandDescriptor;
class CKeyListBox;
class CShortCutManager;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

class CCustomizeKeyboardDlg : public QDialog
{
    Q_OBJECT

public:
    // Asks for the next key: true with the key, false when cancelled. The default runs the key
    // capture dialog; tests give their own.
    using KeyCapture = std::function<bool(bool& shift, bool& ctrl, quint32& key)>;

    // Template size in dialog units, narrow (table hidden) and wide.
    static constexpr QSize kNarrowUnits{272, 151};
    static constexpr QSize kWideUnits{496, 151};

    // The dialog over a copy of the manager's current table (the manager is observed and must
    // outlive the dialog); the first category and its first command are selected.
    explicit CCustomizeKeyboardDlg(const CShortCutManager& manager, QWidget* parent = nullptr);
    ~CCustomizeKeyboardDlg() override;

    // The command: runs the dialog modally; when it ends with Close the current table becomes the
    // working copy (true). Any other end leaves the manager as it was (false).
    static bool CustomizeKeyboard(CShortCutManager& manager, QWidget* parent);
    // What CustomizeKeyboard does once the dialog has ended.
    bool ApplyResult(CShortCutManager& manager) const;

    const CShortCutWorkingCopy& WorkingCopy() const { return m_working; }
    void SetKeyCapture(KeyCapture capture);
    bool IsTableShown() const { return m_bTableShown; }
    // The client size for the table hidden or shown, at the given base units.
    static QSize ClientSizeFor(bool tableShown, QSize baseUnits);

    // ---- the handlers (the controls call them; public for tests)
    void OnSelChangeCategory();
    // A click in the commands list: the selected command, or the last one when none is selected.
    void SyncCommandSelection();
    void OnRemove();
    void OnDefault();
    void OnShowTable();
    void OnNextKeyTyped();
    void OnSave();
    void OnLoad();

    // ---- the controls
    QComboBox* CategoryBox() const { return m_pCategory; }
    QListWidget* CommandList() const { return m_pCommands; }
    CKeyListBox* KeyList() const { return m_pKeys; }
    QLabel* DescriptionLine(int line) const { return m_pDescription[line == 0 ? 0 : 1]; }
    QPushButton* NextKeyButton() const { return m_pNextKey; }
    QPushButton* RemoveButton() const { return m_pRemove; }
    QPushButton* DefaultButton() const { return m_pDefault; }
    QPushButton* SaveButton() const { return m_pSave; }
    QPushButton* LoadButton() const { return m_pLoad; }
    QPushButton* CloseButton() const { return m_pClose; }
    QPushButton* ShowTableButton() const { return m_pShowTable; }
    QTreeWidget* Table() const { return m_pTable; }
    // The command selected in the commands list, or nullptr.
    const CCommandDescriptor* SelectedCommand() const;

private:
    void CreateControls();
    void CreateToolTips();
    void FillCommandList(const QString& category);
    void SelectCommand(int index);
    void FillKeyList(Cmd::Id commandId);
    void ShowDescription(const CCommandDescriptor& command);
    // The description lines wrap within the template's width; the box and Next Key Typed below it
    // make room for the tallest description of the catalogue.
    static constexpr int kDescriptionLineUnits = 97;
    int DescriptionLineHeight(const QString& text) const;
    void PlaceDescriptionLines(const QString& first, const QString& second);
    void PlaceDescriptionBox();
    void ResizeForTable();
    void SetTableColumns();
    void FillTable();
    void Refresh();
    void SelectKey(const CShortCut* shortCut);
    void OnLoadFailed(const QString& text);

    CShortCutWorkingCopy m_working;
    QStringList m_categories;
    KeyCapture m_keyCapture;
    bool m_bTableShown = false;

    QComboBox* m_pCategory = nullptr;   // 1450
    QLabel* m_pCategoryLabel = nullptr;
    QListWidget* m_pCommands = nullptr; // 1437
    QLabel* m_pCommandsLabel = nullptr;
    CKeyListBox* m_pKeys = nullptr;     // 1440
    QLabel* m_pKeysLabel = nullptr;
    QGroupBox* m_pDescriptionBox = nullptr;
    QLabel* m_pDescription[2] = {};     // 1441, 1442
    QPushButton* m_pNextKey = nullptr;  // 1013
    QPushButton* m_pRemove = nullptr;   // 1452
    QPushButton* m_pDefault = nullptr;  // 1447
    QPushButton* m_pSave = nullptr;     // 1446
    QPushButton* m_pLoad = nullptr;     // 1451
    QPushButton* m_pClose = nullptr;    // 1 (OK)
    QPushButton* m_pShowTable = nullptr; // 1448
    QTreeWidget* m_pTable = nullptr;    // 1453
    QLabel* m_pTableLabel = nullptr;
};
