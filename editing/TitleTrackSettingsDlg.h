#pragma once
// "Title Track Settings": every title track of the project edited together on copies, one
// CTitleTrackInfo record each: their order, names, kinds, title regions on the output screen,
// moving-title speed, direction and precision, slide-show fades and lane heights.
//
// The records are shown in a list (CTitleTrackListCtrl) and as rectangles on a half-scale picture of
// the screen (CTitleRegionWnd); below them three tab pages: Placement (the region's six values),
// Specific (type, motion, fades) and General (lane height). What the dialog does to its records is
// CTitleTrackSettings; the widgets show it. The dialog never touches the project:
// EditTitleTrackSettings builds the records, runs the dialog and, after OK, has them applied
// (CTitleTrackApplier); Cancel drops them.
//
// OK is refused, with a message, while two regions overlap. Tracks are added through the Add New
// Title Track dialog while fewer than 8 exist, and deleted unless they hold clips or are the last.
#include "editing/TabPagePlacement.h"
#include "editing/rules/TitleTrackSettings.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <map>

class CAddTitleTrackDlg;
class CPlaybackCommands;
class CRegionSpinBox;
class CStrovanderDoc;
class CTimeCodeEdit;
class CTitleRegionWnd;
class CTitleSpeedSpinBox;
class CTitleTrackListCtrl;
class QComboBox;
class QLineEdit;
class QTabWidget;

class CTitleTrackSettingsDlg : public QDialog
{
    Q_OBJECT

public:
    // Control identifiers.
    static constexpr int kListId = 1323;
    static constexpr int kRegionId = 121;
    static constexpr int kTabId = 1030;
    static constexpr int kLeftId = 1317;
    static constexpr int kTopId = 1318;
    static constexpr int kWidthId = 1319;
    static constexpr int kHeightId = 1320;
    static constexpr int kRightId = 1321;
    static constexpr int kBottomId = 1322;
    static constexpr int kTypeId = 1345;
    static constexpr int kMoveTypeId = 1340;
    static constexpr int kPrecisionId = 1341;
    static constexpr int kSpeedId = 1342;
    static constexpr int kSecondsId = 1343;
    static constexpr int kFadeInId = 1014;
    static constexpr int kFadeOutId = 1015;
    static constexpr int kTrackHeightId = 1012;

    // Runs the Add New Title Track dialog; QDialog::Accepted or Rejected. exec() unless replaced.
    using SubDialogRunner = std::function<int(CAddTitleTrackDlg&)>;

    explicit CTitleTrackSettingsDlg(QWidget* parent = nullptr);
    ~CTitleTrackSettingsDlg() override;

    // The whole command: records of the document's title tracks (that one selected), the dialog,
    // and after OK the tab page kept and the records applied (playback, when it runs, is stopped
    // first). False on Cancel, when the project was replaced while the dialog ran, or when the
    // apply was refused; the project is then as it was.
    static bool EditTitleTrackSettings(QWidget* parent, CStrovanderDoc& doc, int startIndex,
                                       CPlaybackCommands* playback);

    // ---- filled by the caller before the dialog runs
    // The output screen (the video standard's frame size).
    void SetScreenSize(int width, int height);
    // The records; the one at startIndex is selected and shown.
    void SetRecords(TitleTrackRecords records, int startIndex);
    void SetTabPage(int page);
    // After the dialog: the page shown last and the records.
    int TabPage() const { return m_nTabPage; }
    TitleTrackRecords TakeRecords();

    // The string tables.
    static QStringList TypeNames();      // "Movable", "Slide"
    static QStringList DirectionNames(); // "To Left", "To Right", "To Up", "To Down"
    static QStringList PrecisionNames(); // "Lowest", "Low", "High", "Highest"
    static QStringList TrackHeightNames();

    // ---- parts
    CTitleTrackSettings& Settings() { return m_settings; }
    CTitleTrackListCtrl* List() const { return m_pList; }
    CTitleRegionWnd* RegionWnd() const { return m_pRegion; }
    QTabWidget* Tab() const { return m_pTab; }
    // The control of an identifier (the list, the canvas and the tab included); nullptr for none.
    QWidget* Control(int controlId) const;
    // The placement of a tab page's control; nullptr for the others.
    const CTabPagePlacement* Placement(int controlId) const;
    void SetSubDialogRunner(SubDialogRunner runner) { m_runSubDialog = std::move(runner); }

    // ---- handlers (the list's and the canvas's signals, the controls' changes)
    void OnTrackSelected(int row);
    void OnRegionClicked(CTitleTrackInfo* record);
    void OnTrackMoved(int from, int to);
    void OnRegionMoving();
    void OnDeleteTrack(CTitleTrackInfo* record);
    void OnAddTrack() { AddNewTrack(); }
    void AddNewTrack();
    void OnTrackSettings(CTitleTrackInfo* record);
    void OnRegionChanged(CTitleTrackInfo* record);
    void OnSelchangeType(int type);
    void OnSelchangeMoveType(int direction);
    void OnSelchangePriority(int precision);
    void OnSelchangeTrackHeight(int index);
    void OnSpeedChanged(int position);
    void OnSelchangeTab(int page);
    // OK: refused while two regions overlap.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void Register(int controlId, int page, const QRect& cell, QWidget* control, const QString& label = QString());
    // The canvas beside the list at half the screen size.
    void PlaceRegionWnd();
    // The list's columns at 40 % and 60 % of its width.
    void ArrangeControls();
    void RefillList();
    // Every control from the selected record (what selecting a record does).
    void LoadSelection();
    // The six region values and their ranges; the field being typed keeps its text.
    void LoadRegionSpins(int typingField = -1);
    void EnableRegionControls(bool enabled);
    void FormatSpeed();
    void FormatSecondsPerScreen();
    void UpdateFadeEdits();
    void OnRegionStepped(int field, int value);
    void OnRegionTyped(int field, const QString& text);
    void OnRegionEdited(int field);
    void OnFadeChanged(bool fadeIn);
    // After the selected record's region changed: its list row and the canvas.
    void RegionChanged();
    int RunSubDialog(CAddTitleTrackDlg& dialog);

    CTitleTrackSettings m_settings;
    int m_nTabPage = CTitleTrackSettings::PagePlacement;
    bool m_bLoading = false;
    std::map<int, CTabPagePlacement> m_placements;
    SubDialogRunner m_runSubDialog;

    CTitleTrackListCtrl* m_pList = nullptr;
    CTitleRegionWnd* m_pRegion = nullptr;
    QTabWidget* m_pTab = nullptr;
    CRegionSpinBox* m_pRegionSpins[CTitleTrackSettings::FieldCount] = {};
    QComboBox* m_pType = nullptr;
    QComboBox* m_pMoveType = nullptr;
    QComboBox* m_pPrecision = nullptr;
    CTitleSpeedSpinBox* m_pSpeed = nullptr;
    QLineEdit* m_pSeconds = nullptr;
    CTimeCodeEdit* m_pFadeIn = nullptr;
    CTimeCodeEdit* m_pFadeOut = nullptr;
    QComboBox* m_pTrackHeight = nullptr;
};
