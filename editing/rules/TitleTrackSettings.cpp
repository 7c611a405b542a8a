/*
 * Holds the settings dialog's title-track records, which it owns, together with a pointer to the
 * selected one and the screen size in output pixels. The Placement page's spin edits change the
 * selected region while keeping it on the screen and at least kMinRegionSize in each direction.
 * The Specific and General setters also act only on the selected record and return whether
 * anything changed. Records are added, changed, deleted and reordered here, and FindOverlap
 * reports the first overlapping pair for the OK check. The selection must point into m_records, so
 * every call that removes or hands out records also resets it.
 */
#include "editing/rules/TitleTrackSettings.h"

#include "editing/rules/TitleSpeed.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMin = CTitleTrackInfo::kMinRegionSize;

// Rounds down to a multiple of step, toward negative infinity: 7 with step 4 gives 4, and -5 gives
// -8, because -5 % 4 is -1.
int FloorTo(int value, int step)
{
    const int rest = value % step;
    return rest < 0 ? value - rest - step : value - rest;
}

double HeldSpeed(double speed)
{
    // A non-finite speed becomes the minimum rather than passing through std::clamp unchanged.
    return std::isfinite(speed) ? std::clamp(speed, CTitleTrackInfo::kMinSpeed, CTitleTrackInfo::kMaxSpeed)
                                : CTitleTrackInfo::kMinSpeed;
}

} // namespace

// ---- records and selection

void CTitleTrackSettings::SetScreenSize(int width, int height)
{
    // A screen never smaller than the minimum region keeps the spin ranges below from starting
    // above their ends.
    m_nScreenWidth = std::max(width, kMin);
    m_nScreenHeight = std::max(height, kMin);
}

void CTitleTrackSettings::SetRecords(TitleTrackRecords records, int startIndex)
{
    m_records = std::move(records);
    // Null entries are dropped, so every record reached through m_records can be dereferenced.
    m_records.erase(std::remove(m_records.begin(), m_records.end(), nullptr), m_records.end());
    m_pSelected = nullptr;
    // Falls back to the first record when startIndex is out of range; with no records the
    // selection stays null.
    if (!Select(startIndex))
        Select(0);
}

TitleTrackRecords CTitleTrackSettings::TakeRecords()
{
    // The selection is cleared so that nothing here still refers to the records being handed out.
    m_pSelected = nullptr;
    return std::move(m_records);
}

CTitleTrackInfo* CTitleTrackSettings::Record(int index) const
{
    return index >= 0 && index < Count() ? m_records[std::size_t(index)].get() : nullptr;
}

int CTitleTrackSettings::IndexOf(const CTitleTrackInfo* record) const
{
    if (!record)
        return -1;
    // Matches by pointer identity, not by contents.
    for (int i = 0; i < Count(); ++i) {
        if (m_records[std::size_t(i)].get() == record)
            return i;
    }
    return -1;
}

bool CTitleTrackSettings::Select(int index)
{
    CTitleTrackInfo* record = Record(index);
    if (!record)
        return false;
    m_pSelected = record;
    return true;
}

bool CTitleTrackSettings::SelectRecord(const CTitleTrackInfo* record) { return Select(IndexOf(record)); }

// ---- the Placement page

int CTitleTrackSettings::Step(RegionField field)
{
    // Horizontal fields move in steps of 4 output pixels, vertical ones in steps of 2.
    switch (field) {
    case FieldLeft:
    case FieldWidth:
    case FieldRight:
        return 4;
    default:
        return 2;
    }
}

int CTitleTrackSettings::FieldValue(const CTitleTrackInfo& record, RegionField field)
{
    switch (field) {
    case FieldLeft:
        return record.m_nLeft;
    case FieldTop:
        return record.m_nTop;
    case FieldWidth:
        return record.m_nWidth;
    case FieldHeight:
        return record.m_nHeight;
    case FieldRight:
        return record.m_nLeft + record.m_nWidth;
    case FieldBottom:
        return record.m_nTop + record.m_nHeight;
    default:
        return 0;
    }
}

CTitleTrackSettings::SpinRange CTitleTrackSettings::Range(const CTitleTrackInfo* record, RegionField field) const
{
    if (!record)
        return {};
    const CTitleTrackInfo& r = *record;
    SpinRange range;
    switch (field) {
    case FieldLeft:
        // On a 720-pixel screen, a region 100 wide can have its left edge from 0 to 620.
        range = {0, m_nScreenWidth - r.m_nWidth};
        break;
    case FieldTop:
        range = {0, m_nScreenHeight - r.m_nHeight};
        break;
    case FieldWidth:
        range = {kMin, m_nScreenWidth - r.m_nLeft};
        break;
    case FieldHeight:
        range = {kMin, m_nScreenHeight - r.m_nTop};
        break;
    case FieldRight:
        range = {r.m_nLeft + kMin, m_nScreenWidth};
        break;
    case FieldBottom:
        range = {r.m_nTop + kMin, m_nScreenHeight};
        break;
    default:
        return {};
    }
    // A region that did not fit the screen keeps a range that holds it, so that the spin shows it.
    const int value = FieldValue(r, field);
    // A region already off the screen widens its range: left 700 with width 100 gives {0, 700}.
    // Taking range.minimum into the maximum keeps minimum <= maximum even when the region is wider
    // than the screen.
    range.minimum = std::min(range.minimum, value);
    range.maximum = std::max({range.maximum, value, range.minimum});
    return range;
}

bool CTitleTrackSettings::SpinClick(RegionField field, int newValue)
{
    if (!m_pSelected)
        return false;
    CTitleTrackInfo& r = *m_pSelected;
    // Kept so that the return value can report whether the click changed the region.
    const QRect before = r.GetRegion();
    switch (field) {
    case FieldLeft:
        // The max with 0 comes last, so a region wider than the screen gets left 0.
        SetRegionField(r, FieldLeft, std::max(std::min(newValue, m_nScreenWidth - r.m_nWidth), 0));
        break;
    case FieldTop:
        SetRegionField(r, FieldTop, std::max(std::min(newValue, m_nScreenHeight - r.m_nHeight), 0));
        break;
    case FieldWidth:
        // A width below the minimum is ignored rather than raised to it.
        if (newValue >= kMin)
            SetRegionField(r, FieldWidth, std::max(std::min(newValue, m_nScreenWidth - r.m_nLeft), kMin));
        break;
    case FieldHeight:
        if (newValue >= kMin)
            SetRegionField(r, FieldHeight, std::max(std::min(newValue, m_nScreenHeight - r.m_nTop), kMin));
        break;
    case FieldRight:
        // Right and Bottom are stored as a size: left 100 with a new right of 300 sets width 200.
        if (newValue - r.m_nLeft >= kMin)
            SetRegionField(r, FieldWidth, std::max(std::min(newValue - r.m_nLeft, m_nScreenWidth - r.m_nLeft), kMin));
        break;
    case FieldBottom:
        if (newValue - r.m_nTop >= kMin)
            SetRegionField(r, FieldHeight, std::max(std::min(newValue - r.m_nTop, m_nScreenHeight - r.m_nTop), kMin));
        break;
    default:
        break;
    }
    return r.GetRegion() != before;
}

bool CTitleTrackSettings::TypeValue(RegionField field, int value)
{
    if (!m_pSelected)
        return false;
    const SpinRange range = Range(m_pSelected, field);
    // Typed values are snapped down to the field's step and then held to its range before going
    // through the same path as a click: Left typed as 103 becomes 100.
    return SpinClick(field, std::clamp(FloorTo(value, Step(field)), range.minimum, range.maximum));
}

void CTitleTrackSettings::SetRegionField(CTitleTrackInfo& record, RegionField field, int value)
{
    switch (field) {
    case FieldLeft:
        record.m_nLeft = value;
        break;
    case FieldTop:
        record.m_nTop = value;
        break;
    case FieldWidth:
        record.m_nWidth = value;
        break;
    case FieldHeight:
        record.m_nHeight = value;
        break;
    default:
        break;
    }
}

// ---- the Specific and General pages

bool CTitleTrackSettings::SetType(int type)
{
    // A track that has clips keeps its type.
    if (!m_pSelected || m_pSelected->m_bHasClips)
        return false;
    CTitleTrackInfo& r = *m_pSelected;
    if (type == kTypeMoving && !r.IsMovingTitle()) {
        // Switching to a moving title resets speed to 1, and direction and precision to 0.
        r.m_nKind = CTitleTrackInfo::kMovingTitle;
        r.m_dSpeed = 1.0;
        r.m_nDirection = 0;
        r.m_nPrecision = 0;
        return true;
    }
    if (type == kTypeSlide && !r.IsSlideShow()) {
        r.m_nKind = CTitleTrackInfo::kSlideShow;
        return true;
    }
    return false;
}

bool CTitleTrackSettings::SetDirection(int direction)
{
    if (!m_pSelected || direction < 0 || direction >= kDirectionCount || m_pSelected->m_nDirection == direction)
        return false;
    m_pSelected->m_nDirection = direction;
    return true;
}

bool CTitleTrackSettings::SetPrecision(int precision)
{
    if (!m_pSelected || precision < 0 || precision >= kPrecisionCount || m_pSelected->m_nPrecision == precision)
        return false;
    m_pSelected->m_nPrecision = precision;
    return true;
}

bool CTitleTrackSettings::SetSpeedPosition(int position)
{
    if (!m_pSelected)
        return false;
    const double speed = TitleSpeed::SpeedFromPosition(position);
    // Exact comparison is enough, because the same position always yields the same double from
    // SpeedFromPosition.
    if (m_pSelected->m_dSpeed == speed)
        return false;
    m_pSelected->m_dSpeed = speed;
    return true;
}

void CTitleTrackSettings::SetFadeIn(double ms)
{
    // Non-finite values are ignored and negative ones become 0.
    if (m_pSelected && std::isfinite(ms))
        m_pSelected->m_dFadeIn = std::max(ms, 0.0);
}

void CTitleTrackSettings::SetFadeOut(double ms)
{
    if (m_pSelected && std::isfinite(ms))
        m_pSelected->m_dFadeOut = std::max(ms, 0.0);
}

int CTitleTrackSettings::TrackHeightIndex(int height)
{
    // Heights up to 24 map to index 0, up to 48 to index 1, anything higher to index 2; for
    // example 30 gives 1.
    if (height <= 24)
        return 0;
    return height <= 48 ? 1 : 2;
}

int CTitleTrackSettings::TrackHeightOfIndex(int index)
{
    static constexpr int kHeights[] = {24, 48, 96};
    // An out-of-range index is clamped, so -1 gives 24 and 7 gives 96.
    return kHeights[std::clamp(index, 0, 2)];
}

bool CTitleTrackSettings::SetTrackHeightIndex(int index)
{
    if (!m_pSelected || index < 0 || index > 2)
        return false;
    m_pSelected->m_nTrackHeight = TrackHeightOfIndex(index);
    return true;
}

// ---- tracks

CTitleTrackSettings::TrackValues CTitleTrackSettings::NewTrackValues() const
{
    TrackValues values;
    // The name counts from the current number of records: with 3 records it is "Region 4".
    values.name = QString::asprintf("Region %d", Count() + 1);
    return values;
}

CTitleTrackSettings::TrackValues CTitleTrackSettings::ValuesOf(const CTitleTrackInfo& record)
{
    TrackValues values;
    values.name = record.m_strName;
    // Any record that is not a slide show is reported as a moving title.
    values.type = record.IsSlideShow() ? kTypeSlide : kTypeMoving;
    values.direction = record.m_nDirection;
    values.precision = record.m_nPrecision;
    values.speed = record.m_dSpeed;
    values.fadeIn = record.m_dFadeIn;
    values.fadeOut = record.m_dFadeOut;
    return values;
}

CTitleTrackInfo* CTitleTrackSettings::AddRecord(const TrackValues& values)
{
    if (!CanAdd())
        return nullptr;
    const quint32 kind = values.type == kTypeSlide ? CTitleTrackInfo::kSlideShow : CTitleTrackInfo::kMovingTitle;
    // The new region starts at the screen's top-left corner, kNewRegionSize in each direction,
    // with speed 1 and no fades.
    auto record = std::make_unique<CTitleTrackInfo>(kind, nullptr, values.name, 0, 0, 0, 0, kNewRegionSize,
                                                    kNewRegionSize, 1.0, 0.0, 0.0);
    // The values go through ChangeRecord, so out-of-range ones are filtered exactly as they are
    // for an existing record.
    ChangeRecord(*record, values);
    CTitleTrackInfo* added = record.get();
    m_records.push_back(std::move(record));
    // The first record added to an empty list becomes the selection; otherwise the selection stays
    // where it was.
    if (!m_pSelected)
        m_pSelected = added;
    return added;
}

void CTitleTrackSettings::ChangeRecord(CTitleTrackInfo& record, const TrackValues& values)
{
    record.m_strName = values.name;
    // A track with clips keeps its kind, and the fields below follow the kind it actually has.
    if (!record.m_bHasClips)
        record.m_nKind = values.type == kTypeSlide ? CTitleTrackInfo::kSlideShow : CTitleTrackInfo::kMovingTitle;
    if (record.IsMovingTitle()) {
        // An out-of-range direction or precision keeps the record's old value instead of being
        // clamped.
        if (values.direction >= 0 && values.direction < kDirectionCount)
            record.m_nDirection = values.direction;
        if (values.precision >= 0 && values.precision < kPrecisionCount)
            record.m_nPrecision = values.precision;
        record.m_dSpeed = HeldSpeed(values.speed);
    }
    if (std::isfinite(values.fadeIn))
        record.m_dFadeIn = std::max(values.fadeIn, 0.0);
    if (std::isfinite(values.fadeOut))
        record.m_dFadeOut = std::max(values.fadeOut, 0.0);
}

CTitleTrackSettings::DeleteResult CTitleTrackSettings::DeleteRecord(const CTitleTrackInfo* record)
{
    const int index = IndexOf(record);
    // The checks run in this order, so a lone track with clips reports LastTrack rather than
    // HasClips.
    if (index < 0)
        return DeleteResult::NotFound;
    if (Count() <= 1)
        return DeleteResult::LastTrack;
    if (record->m_bHasClips)
        return DeleteResult::HasClips;
    m_records.erase(m_records.begin() + index);
    // The selection always moves to the first record, whichever record was selected before.
    m_pSelected = m_records.front().get();
    return DeleteResult::Deleted;
}

bool CTitleTrackSettings::MoveRecord(int from, int to)
{
    const int count = Count();
    // Applies the same no-move rule as TitleTrackListRules::IsMove.
    if (from < 0 || from >= count || to < 0 || to > count || to == from || to == from + 1)
        return false;
    std::unique_ptr<CTitleTrackInfo> moving = std::move(m_records[std::size_t(from)]);
    m_records.erase(m_records.begin() + from);
    // The insert index accounts for the removal: moving from 1 to 4 inserts at index 3.
    m_records.insert(m_records.begin() + (to > from ? to - 1 : to), std::move(moving));
    return true;
}

// ---- OK

std::pair<int, int> CTitleTrackSettings::FindOverlap() const
{
    // Pairs are checked in order with i < j, so the first overlapping pair in record order is
    // returned; {-1, -1} means none overlap.
    for (int i = 0; i < Count(); ++i) {
        for (int j = i + 1; j < Count(); ++j) {
            if (m_records[std::size_t(i)]->OverlapsRegionOf(*m_records[std::size_t(j)]))
                return {i, j};
        }
    }
    return {-1, -1};
}
