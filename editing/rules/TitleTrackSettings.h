#pragma once
// What the Title Track Settings dialog does to its records, without its widgets: the records
// themselves (owned from the moment the caller hands them over until it takes them back), the one
// selected in the list, the region values of the Placement page with the limits of their spins, the
// kind, motion, fades and lane height of the other pages, adding, changing, deleting and moving
// records, and the overlap check of OK.
//
// The dialog shows these values and turns its controls' changes into these calls; the project is
// never touched (CTitleTrackApplier writes it after OK).
#include "playback/TitleTrackInfo.h"

#include <QString>

#include <utility>

class CTitleTrackSettings
{
public:
    // The six region values of the Placement page.
    enum RegionField { FieldLeft, FieldTop, FieldWidth, FieldHeight, FieldRight, FieldBottom, FieldCount };
    // The dialog's pages.
    enum Page { PagePlacement = 0, PageSpecific = 1, PageGeneral = 2, PageCount = 3 };
    // The type combo: 0 moving title, 1 slide show.
    static constexpr int kTypeMoving = 0;
    static constexpr int kTypeSlide = 1;

    struct SpinRange
    {
        int minimum = 0;
        int maximum = 0;
    };

    // What the Add New Title Track dialog shows and gives back.
    struct TrackValues
    {
        QString name;
        int type = kTypeSlide;
        int direction = 0;
        int precision = 0;
        double speed = 1.0;
        double fadeIn = 0.0;
        double fadeOut = 0.0;
    };

    enum class DeleteResult { Deleted, LastTrack, HasClips, NotFound };

    CTitleTrackSettings() = default;

    // ---- records and selection
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return m_nScreenWidth; }
    int ScreenHeight() const { return m_nScreenHeight; }
    // Takes the records; the one at startIndex is selected (the first when the index is out of range).
    void SetRecords(TitleTrackRecords records, int startIndex);
    // Hands the records back (the dialog keeps none); nothing stays selected.
    TitleTrackRecords TakeRecords();
    const TitleTrackRecords& Records() const { return m_records; }
    int Count() const { return static_cast<int>(m_records.size()); }
    CTitleTrackInfo* Record(int index) const;
    int IndexOf(const CTitleTrackInfo* record) const;
    CTitleTrackInfo* Selected() const { return m_pSelected; }
    int SelectedIndex() const { return IndexOf(m_pSelected); }
    // False (selection unchanged) for an index or record that is not one of the records.
    bool Select(int index);
    bool SelectRecord(const CTitleTrackInfo* record);

    // ---- the Placement page, always on the selected record
    static int Step(RegionField field); // 4 across, 2 down
    static int FieldValue(const CTitleTrackInfo& record, RegionField field);
    // The spin's range for the record (0 to 0 without one): left 0 to screen width - width, top 0 to
    // screen height - height, width 16 to screen width - left, height 16 to screen height - top,
    // right left + 16 to screen width, bottom top + 16 to screen height; always wide enough to hold
    // the record's own value.
    SpinRange Range(const CTitleTrackInfo* record, RegionField field) const;
    // A spin step to newValue. True when the record changed.
    bool SpinClick(RegionField field, int newValue);
    // Typed value: rounded down to the field's step and held to its range, then as a spin step.
    bool TypeValue(RegionField field, int value);
    // Sets left, top, width or height (right and bottom are not fields of the record).
    static void SetRegionField(CTitleTrackInfo& record, RegionField field, int value);

    // ---- the Specific and General pages, on the selected record
    // Type 0 makes it a moving title at speed 1.0 moving left at the lowest precision, 1 a slide
    // show; refused for a record with clips. True when the kind changed.
    bool SetType(int type);
    bool SetDirection(int direction);
    bool SetPrecision(int precision);
    // Speed from the spin's position (hundredths, held to 1 to 10000).
    bool SetSpeedPosition(int position);
    void SetFadeIn(double ms);
    void SetFadeOut(double ms);
    // 0, 1, 2 for 24, 48, 96 (and back).
    static int TrackHeightIndex(int height);
    static int TrackHeightOfIndex(int index);
    bool SetTrackHeightIndex(int index);

    // ---- tracks
    bool CanAdd() const { return Count() < CTitleTrackInfo::kMaxTitleTracks; }
    // The Add New Title Track dialog's start: "Region %d" (records + 1), slide show, direction and
    // precision 0, speed 1.0, no fades.
    TrackValues NewTrackValues() const;
    // The record's values for "Change Title Track Settings".
    static TrackValues ValuesOf(const CTitleTrackInfo& record);
    // A new record from the values: region 80 by 80 at 0, 0, lane height 48, no track; it becomes
    // the selected one when it is the first. nullptr (nothing added) from 8 records.
    CTitleTrackInfo* AddRecord(const TrackValues& values);
    // The record takes the values; its kind only when it holds no clips. A slide show keeps its
    // direction and precision; a direction or precision outside the names keeps the old one.
    static void ChangeRecord(CTitleTrackInfo& record, const TrackValues& values);
    // Deletes the record unless it is the last one or holds clips; the first record is then selected.
    DeleteResult DeleteRecord(const CTitleTrackInfo* record);
    // The record at from is inserted before the record at to (to may be the count). False when
    // that leaves the order as it is or an index is out of range.
    bool MoveRecord(int from, int to);

    // ---- OK
    // The first pair (i < j) of records whose regions overlap (touching is no overlap); (-1, -1)
    // when none does.
    std::pair<int, int> FindOverlap() const;

    static constexpr int kNewRegionSize = 80;
    static constexpr int kDirectionCount = 4;
    static constexpr int kPrecisionCount = 4;

private:
    TitleTrackRecords m_records;
    CTitleTrackInfo* m_pSelected = nullptr;
    int m_nScreenWidth = 720;
    int m_nScreenHeight = 576;
};
