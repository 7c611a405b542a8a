/*
 * Loads and saves the editor's settings, one section of the store per group of values. Each
 * function opens its own CRegistryKey below the current user's root, and that key is closed when
 * the function returns. Loaders read into locals or test ranges first, so a value that is missing,
 * of the wrong form or out of range leaves its target at its default or as it was. Several loaders
 * return false at once while g_bFirstRun is set, so their first-run test sees only what
 * DetectFirstRun last stored. Savers create their section, write their values and ignore each
 * write's result.
 */
#include "model/settings/SettingsSections.h"

#include "model/project/ClipDurations.h"
#include "model/project/ColorSettings.h"
#include "model/project/FvrDirObject.h"
#include "model/project/TimeBase.h"
#include "model/project/Track.h"
#include "model/project/UndoManager.h"
#include "model/settings/ColorEnvelope.h"
#include "model/settings/DockPlateState.h"
#include "model/settings/RectEnvelope.h"
#include "model/settings/RegistryKey.h"
#include "platform/MemoryPages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <numeric>
#include <utility>

// Set only by DetectFirstRun; until that runs it stays false and every loader reads the store as
// usual.
bool g_bFirstRun = false;

namespace {

// No open-file filter list is longer than this, and no track index reaches the second.
constexpr int kMaxFilterIndex = 1024;
// Upper bound for "First Visible Track"; a stored -1 reads as 0xFFFFFFFF, becomes -1 again in
// ReadInt and fails the low bound of 0.
constexpr int kMaxTrackIndex = 65535;
// "TimeLine Conception": milliseconds, frames or SMPTE.
constexpr int kFirstTimeDisplayMode = 0;
constexpr int kLastTimeDisplayMode = 2;
// Bounds on the frame values in LoadFrameParams; a stored value outside them makes the whole
// section load fail.
constexpr int kMaxFrameSide = 16384;
constexpr int kMaxFrameRate = 1'000'000;
// With the lower bound of 1.0 in LoadFrameParams, this keeps the frame duration away from zero and
// from absurd sizes.
constexpr double kMaxFrameDelta = 60'000.0;

// Value and section names here are ASCII literals, so Latin-1 conversion gives them unchanged.
QString Name(const char* text) { return QString::fromLatin1(text); }

// A number value as the int the program wrote, when it lies in [low, high].
bool ReadInt(const CRegistryKey& key, const char* name, int& value, int low, int high)
{
    // A separate local, so value is not touched when the read or the range test fails.
    quint32 stored = 0;
    if (!key.ReadDWORD(Name(name), stored))
        return false;
    // Reinterprets the stored bits as signed, so 0xFFFFFFFF is -1 and fails any low bound of 0 or
    // 1 instead of passing as a huge count.
    const qint32 number = qint32(stored);
    if (number < low || number > high)
        return false;
    value = number;
    return true;
}

// The default itself is not range-checked; callers pass one inside [low, high].
void ReadIntDefault(const CRegistryKey& key, const char* name, int& value, int defaultValue, int low, int high)
{
    if (!ReadInt(key, name, value, low, high))
        value = defaultValue;
}

void ReadBoolDefault(const CRegistryKey& key, const char* name, bool& value, bool defaultValue)
{
    quint32 stored = 0;
    // Any nonzero number is true, so a stored 2 reads as true; a value that cannot be read gives
    // the default.
    value = key.ReadDWORD(Name(name), stored) ? stored != 0 : defaultValue;
}

// A duration of a new clip: above 0, at most a day.
void ReadDurationDefault(const CRegistryKey& key, const char* name, double& value, double defaultValue)
{
    double stored = 0.0;
    // Zero, negatives and anything above kMaxTimeMs fall back to the default, as does a value that
    // cannot be read; ReadDouble has already refused NaN and infinity.
    value = key.ReadDouble(Name(name), stored) && stored > 0.0 && stored <= kMaxTimeMs ? stored : defaultValue;
}

bool OpenSection(CRegistryKey& key, const char* section)
{
    // The fresh key holds the current user's root, so the section path is opened below it; failure
    // means the section does not exist or cannot be opened, and loaders treat that as nothing
    // stored.
    return key.OpenSubKey(SettingsSectionPath(section));
}

bool CreateSection(CRegistryKey& key, const char* section)
{
    // Creates the section, or opens it when it already exists, and holds it for the writes that
    // follow.
    return key.Create(SettingsSectionPath(section));
}

// Value names "prefix" + decimal index, as "%d" writes them: no sign, no leading zero.
bool ParseIndexedName(const QString& name, const QString& prefix, quint64& index)
{
    // The prefix as written first: asked of every value of a table, the case-blind test costs more.
    if (!name.startsWith(prefix) && !name.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    // The digits start right after the prefix, so for "ShortCut_42" with prefix "ShortCut_" they
    // are "42".
    const QStringView digits = QStringView(name).mid(prefix.size());
    // At most ten digits keeps the value below 10^10, far inside quint64, so the loop cannot
    // overflow. Leading zeros are refused, so "ShortCut_07" is not taken as index 7 and each index
    // has one name; "ShortCut_0" itself passes.
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == u'0'))
        return false;
    quint64 parsed = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        // Digit by digit: "42" gives 4 and then 4*10+2 = 42.
        parsed = parsed * 10 + quint64(c.unicode() - u'0');
    }
    // index is written only once every character has passed.
    index = parsed;
    return true;
}

} // namespace

QString SettingsSectionPath(const char* section)
{
    // The settings root path and the section name joined by one backslash, the separator the
    // store's paths use.
    return Name(kSettingsKeyPath) + QLatin1Char('\\') + Name(section);
}

// A first run is one where the settings root cannot be opened below the current user's root; the
// result is kept in g_bFirstRun for the loaders as well as returned.
bool DetectFirstRun()
{
    CRegistryKey key;
    g_bFirstRun = !key.OpenSubKey(Name(kSettingsKeyPath));
    return g_bFirstRun;
}

// ---- "Frame Params"

bool LoadFrameParams()
{
    // All five values are read into locals and checked before any global changes, so a half-valid
    // section leaves every frame global as it was.
    CRegistryKey key;
    if (!OpenSection(key, kFrameParamsSection))
        return false;
    int width = 0;
    int height = 0;
    int rate = 0;
    double delta = 0.0;
    double delay = 0.0;
    if (!ReadInt(key, "Frame Width", width, 1, kMaxFrameSide) || !ReadInt(key, "Frame Height", height, 1, kMaxFrameSide)
        || !ReadInt(key, "Frame Rate", rate, 1, kMaxFrameRate) || !key.ReadDouble(Name("Frame Delta"), delta)
        || !key.ReadDouble(Name("Start Delay"), delay))
        return false;
    // Every frame computation divides by the frame duration.
    if (!(delta >= 1.0 && delta <= kMaxFrameDelta) || !(delay >= 0.0 && delay <= kMaxTimeMs))
        return false;
    // Reached only when all five passed, so the globals change together or not at all.
    g_nFrameWidth = width;
    g_nFrameHeight = height;
    g_nFrameRate = rate;
    g_dFrameDelta = delta;
    g_dStartDelay = delay;
    return true;
}

void SaveFrameParams()
{
    CRegistryKey key;
    if (!CreateSection(key, kFrameParamsSection))
        return;
    // The int globals are stored as their 32-bit patterns, which ReadInt turns back into signed
    // values before range-checking them.
    key.WriteDWORD(Name("Frame Width"), quint32(g_nFrameWidth));
    key.WriteDWORD(Name("Frame Height"), quint32(g_nFrameHeight));
    key.WriteDWORD(Name("Frame Rate"), quint32(g_nFrameRate));
    key.WriteDouble(Name("Frame Delta"), g_dFrameDelta);
    key.WriteDouble(Name("Start Delay"), g_dStartDelay);
}

// ---- "Document"

bool ReadColorSetting(quint32& colour, const QString& valueName, const CRegistryKey& key)
{
    QByteArray bytes;
    // The exact size ensures Serialize below has every byte it reads, and a value of another size
    // is treated as not stored.
    if (!key.ReadBinary(valueName, bytes) || bytes.size() != CColorEnvelope::kStoredSize)
        return false;
    CColorEnvelope envelope;
    CArchiveReader archive(bytes);
    envelope.Serialize(archive);
    // colour changes only on this path, so a colour that is missing or of the wrong size keeps its
    // current value.
    colour = envelope.GetColor();
    return true;
}

bool WriteColorSetting(quint32 colour, const QString& valueName, CRegistryKey& key)
{
    return key.WriteObject(valueName, CColorEnvelope(colour));
}

bool LoadDocumentSettings(DocumentSettingsValues& values)
{
    // On a first run nothing is read and values keeps the defaults it arrived with.
    if (g_bFirstRun)
        return false;
    CRegistryKey key;
    if (!OpenSection(key, kDocumentSection))
        return false;

    // The visible range and the project length belong together: all three or the defaults.
    double start = 0.0;
    double stop = 0.0;
    double size = 0.0;
    // Needs all three plus start < stop and a positive size: start 5000 with stop 2000 keeps all
    // three defaults, even though each double read.
    if (key.ReadDouble(Name("Work Area Start"), start) && key.ReadDouble(Name("Work Area Stop"), stop)
        && key.ReadDouble(Name("Project Size"), size) && start < stop && size > 0.0) {
        values.visibleStart = start;
        values.visibleStop = stop;
        values.projectSize = size;
    }

    double rangeStart = 0.0;
    double rangeStop = 0.0;
    // The pair is taken as stored, in either order; only both being readable is required.
    if (key.ReadDouble(Name("Range Start"), rangeStart) && key.ReadDouble(Name("Range Stop"), rangeStop)) {
        values.rangeStart = rangeStart;
        values.rangeStop = rangeStop;
    }
    // Worked out from whatever the range now holds, stored or default: equal start and stop mean
    // no range is set.
    values.rangeSet = values.rangeStart != values.rangeStop;

    key.ReadDoubleDefault(Name("Time Mark"), values.timeMark, 0.0);
    ReadDurationDefault(key, "Slide Show Duration", g_dSlideShowDuration, 10000.0);
    ReadDurationDefault(key, "Still image duration", g_dStillImageDuration, 5000.0);
    ReadDurationDefault(key, "Live duration", g_dLiveDuration, 15000.0);

    // The two dialog indexes count from 1, the dir view index from 0, hence the different bounds
    // and defaults.
    ReadIntDefault(key, "Load Clip Dialog Filter Index", values.loadClipFilterIndex, 1, 1, kMaxFilterIndex);
    ReadIntDefault(key, "Load Source File Dialog Filter Index", values.loadSourceFilterIndex, 1, 1, kMaxFilterIndex);
    ReadIntDefault(key, "Dir view file filter index", values.dirViewFilterIndex, 0, 0, kMaxFilterIndex - 1);
    ReadIntDefault(key, "Repeat Clip Value", values.repeatClipValue, 1, 1, kMaxRepeatClipValue);
    // Read through a local int and then assigned to values.undoDepth.
    int depth = CUndoManager::kDefaultDepth;
    ReadIntDefault(key, "UndoRedo Depth", depth, CUndoManager::kDefaultDepth, 1, CUndoManager::kMaxDepth);
    values.undoDepth = depth;
    ReadBoolDefault(key, "Exclusive Solo Flag", values.exclusiveSolo, false);
    ReadBoolDefault(key, "Pick Red Line Flag", values.pickRedLine, false);
    ReadBoolDefault(key, "Kestrine Compatible Flag", values.kestrineCompatible, false);
    // The values arrive holding their defaults.
    const quint32 defaultSnapshots = values.snapshotsType;
    quint32 snapshots = defaultSnapshots;
    key.ReadDWORDDefault(Name("Snapshots Type"), snapshots, defaultSnapshots);
    // Only the low 16 bits are kept: a stored 0x00010003 gives 3.
    values.snapshotsType = quint16(snapshots & 0xFFFF);
    ReadIntDefault(key, "TimeLine Conception", values.timeDisplayMode, kFirstTimeDisplayMode, kFirstTimeDisplayMode,
                   kLastTimeDisplayMode);
    // Only 0 and 1 are accepted; anything else gives 1.
    ReadIntDefault(key, "Playback Start Type", values.playbackStartType, 1, 0, 1);
    ReadIntDefault(key, "First Visible Track", values.firstVisibleTrack, 0, 0, kMaxTrackIndex);

    // A colour that is not stored keeps its default: black clips on black lanes help nobody.
    for (int i = 0; i < TrackColorCount; ++i) {
        // Each index has its own value name in the two name tables, one for the selection colour
        // and one for the background.
        ReadColorSetting(g_crTrackSelColor[i], Name(g_szTrackSelColorNames[i]), key);
        ReadColorSetting(g_crTrackBkgColor[i], Name(g_szTrackBkgColorNames[i]), key);
    }
    return true;
}

void SaveDocumentSettings(const DocumentSettingsValues& values)
{
    CRegistryKey key;
    if (!CreateSection(key, kDocumentSection))
        return;
    // Every value is written whatever it holds; loaders find each one by name, so the order here
    // does not matter to them.
    key.WriteDWORD(Name("Load Clip Dialog Filter Index"), quint32(values.loadClipFilterIndex));
    key.WriteDWORD(Name("Load Source File Dialog Filter Index"), quint32(values.loadSourceFilterIndex));
    key.WriteDouble(Name("Slide Show Duration"), g_dSlideShowDuration);
    key.WriteDouble(Name("Work Area Start"), values.visibleStart);
    key.WriteDouble(Name("Work Area Stop"), values.visibleStop);
    key.WriteDouble(Name("Project Size"), values.projectSize);
    key.WriteDouble(Name("Range Start"), values.rangeStart);
    key.WriteDouble(Name("Range Stop"), values.rangeStop);
    key.WriteDouble(Name("Time Mark"), values.timeMark);
    key.WriteDWORD(Name("Repeat Clip Value"), quint32(values.repeatClipValue));
    key.WriteDWORD(Name("UndoRedo Depth"), quint32(values.undoDepth));
    // Booleans go out as 1 or 0, which ReadBoolDefault's nonzero test reads back.
    key.WriteDWORD(Name("Exclusive Solo Flag"), values.exclusiveSolo ? 1 : 0);
    key.WriteDWORD(Name("Pick Red Line Flag"), values.pickRedLine ? 1 : 0);
    key.WriteDWORD(Name("Kestrine Compatible Flag"), values.kestrineCompatible ? 1 : 0);
    // Widened to 32 bits; the loader keeps the low 16 bits again.
    key.WriteDWORD(Name("Snapshots Type"), quint32(values.snapshotsType));
    key.WriteDWORD(Name("TimeLine Conception"), quint32(values.timeDisplayMode));
    key.WriteDWORD(Name("Playback Start Type"), quint32(values.playbackStartType));
    key.WriteDWORD(Name("First Visible Track"), quint32(values.firstVisibleTrack));
    key.WriteDouble(Name("Still image duration"), g_dStillImageDuration);
    key.WriteDouble(Name("Live duration"), g_dLiveDuration);
    key.WriteDWORD(Name("Dir view file filter index"), quint32(values.dirViewFilterIndex));
    for (int i = 0; i < TrackColorCount; ++i) {
        // Each colour goes through CColorEnvelope, whose stored size is the only size
        // ReadColorSetting accepts.
        WriteColorSetting(g_crTrackSelColor[i], Name(g_szTrackSelColorNames[i]), key);
        WriteColorSetting(g_crTrackBkgColor[i], Name(g_szTrackBkgColorNames[i]), key);
    }
}

void LimitFilterIndexes(DocumentSettingsValues& values, int filterCount,
                        const std::vector<std::unique_ptr<CFvrDirObject>>& favourites)
{
    const int count = filterCount;
    // With no filters there is nothing to clamp to, so every index is left as it is.
    if (count <= 0)
        return;
    // One-based: with count 5, an index of 7 or 0 becomes 1.
    if (values.loadClipFilterIndex < 1 || values.loadClipFilterIndex > count)
        values.loadClipFilterIndex = 1;
    if (values.loadSourceFilterIndex < 1 || values.loadSourceFilterIndex > count)
        values.loadSourceFilterIndex = 1;
    // Zero-based, so the valid range is 0 to count-1; with count 5, an index of 5 becomes 0.
    if (values.dirViewFilterIndex < 0 || values.dirViewFilterIndex >= count)
        values.dirViewFilterIndex = 0;
    for (const auto& favourite : favourites) {
        // Null entries are skipped; the vector is const but the objects it points to are changed.
        if (favourite && (favourite->m_nFilterIndex < 0 || favourite->m_nFilterIndex >= count))
            favourite->m_nFilterIndex = 0;
    }
}

// ---- "DockState"

bool LoadDockState(const QString& valueName, CDockPlateState& state)
{
    CRegistryKey key;
    // Returns false only when the section cannot be opened; a missing or damaged value still
    // counts as a load.
    if (!OpenSection(key, kDockStateSection))
        return false;
    QByteArray bytes;
    // A value that is missing, not binary or not exactly 20 bytes leaves state as it was.
    if (key.ReadBinary(valueName, bytes) && bytes.size() == CDockPlateState::kStoredSize) {
        CArchiveReader archive(bytes);
        state.Serialize(archive); // keeps what it held when the record is not valid
    }
    return true;
}

void SaveDockState(const CDockPlateState& state, const QString& valueName)
{
    CRegistryKey key;
    // Written as the 20-byte form that LoadDockState requires; a refused write is not reported.
    if (CreateSection(key, kDockStateSection))
        key.WriteObject(valueName, state);
}

// ---- "FrameWindow"

bool LoadFrameWindowRect(int& x, int& y, int& width, int& height, int workAreaWidth, int workAreaHeight)
{
    if (g_bFirstRun)
        return false;
    CRegistryKey key;
    if (!OpenSection(key, kFrameWindowSection))
        return false;
    QByteArray bytes;
    // The exact size ensures Serialize has its 16 bytes, and a value of another size is treated as
    // not stored.
    if (!key.ReadBinary(Name("Frame Window Rect"), bytes) || bytes.size() != CRectEnvelope::kStoredSize)
        return false;
    CRectEnvelope rect;
    CArchiveReader archive(bytes);
    rect.Serialize(archive);
    // All four are at least 0, so the differences cannot overflow. A window of no width or height
    // (or turned inside out) would not be seen at all.
    if (rect.m_left < 0 || rect.m_top < 0 || rect.m_right < 0 || rect.m_bottom < 0)
        return false;
    // left 100 and right 1380 give a width of 1280, refused below when the work area is only 1024
    // wide.
    const int w = rect.m_right - rect.m_left;
    const int h = rect.m_bottom - rect.m_top;
    if (w <= 0 || h <= 0 || w > workAreaWidth || h > workAreaHeight)
        return false;
    // The out values change only here, once every test has passed.
    x = rect.m_left;
    y = rect.m_top;
    width = w;
    height = h;
    return true;
}

void SaveFrameWindowRect(int left, int top, int right, int bottom)
{
    CRegistryKey key;
    // Stored as edges, not as a size; LoadFrameWindowRect turns them back into width and height.
    if (CreateSection(key, kFrameWindowSection))
        key.WriteObject(Name("Frame Window Rect"), CRectEnvelope(left, top, right, bottom));
}

// ---- "Tracks Array"

bool LoadTracksArray(std::vector<std::unique_ptr<CTrack>>& tracks)
{
    if (g_bFirstRun)
        return false;
    CRegistryKey key;
    if (!OpenSection(key, kTracksArraySection))
        return false;
    quint32 count = 0;
    // The count must be a number value; without it no track is read.
    if (!key.ReadDWORD(Name("Track Array Count"), count))
        return false;
    // Each track has a value of its own beside the count: a larger count cannot be right.
    int valueCount = 0;
    // A section of count tracks holds at least count+1 values: 3 tracks need at least 4. This also
    // keeps a damaged count from sizing the reserve below.
    if (key.Key().QueryInfo(nullptr, &valueCount) != SettingsResult::Ok || quint64(count) >= quint64(valueCount))
        return false;
    std::vector<std::unique_ptr<CTrack>> read;
    read.reserve(count);
    // Names run from Track_1 to Track_count, one-based, as SaveTracksArray writes them.
    for (quint32 i = 1; i <= count; ++i) {
        auto track = std::make_unique<CTrack>();
        QByteArray bytes;
        // Any missing or unreadable track fails the whole load, and tracks is not touched.
        if (!key.ReadBinary(QStringLiteral("Track_%1").arg(i), bytes) || !track->FromRegistryForm(bytes))
            return false;
        read.push_back(std::move(track));
    }
    // Appended after whatever tracks already holds, not replacing it.
    for (auto& track : read)
        tracks.push_back(std::move(track));
    return true;
}

void SaveTracksArray(const std::vector<std::unique_ptr<CTrack>>& tracks)
{
    CRegistryKey key;
    if (!CreateSection(key, kTracksArraySection))
        return;
    // Track values left from a longer earlier save stay in the store; the loader reads only up to
    // this count.
    key.WriteDWORD(Name("Track Array Count"), quint32(tracks.size()));
    for (std::size_t i = 0; i < tracks.size(); ++i)
        key.WriteBinary(QStringLiteral("Track_%1").arg(i + 1), tracks[i]->ToRegistryForm());
}

// ---- "SrcCollection FwrDirs"

bool IsExistingFavouriteDir(const QString& path)
{
    // Relative paths are refused, so the result does not depend on the current directory.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    return QFileInfo(path).isDir();
}

void LoadFavouriteDirs(std::vector<std::unique_ptr<CFvrDirObject>>& favourites)
{
    CRegistryKey key;
    if (!OpenSection(key, kFavouriteDirsSection))
        return;
    quint32 count = 0;
    // A count of 0, or one that cannot be read, adds nothing.
    if (!key.ReadDWORD(Name("Favourite Dir Number"), count) || count == 0)
        return;
    QStringList names;
    QStringList paths;
    std::vector<quint32> filters;
    // A list that cannot be read holds no entry; the count never reaches past what the lists hold.
    key.ReadStringArray(Name("FvrDir Names"), names);
    // Each read that fails leaves its list empty, which the minimum below turns into no entries.
    key.ReadStringArray(Name("FvrDir Paths"), paths);
    key.ReadDWordArray(Name("FvrDir Filter Indexes"), filters);
    // count 5 with 3 names and 4 paths gives 3 entries.
    const quint64 entries = std::min<quint64>({count, quint64(names.size()), quint64(paths.size())});
    for (quint64 i = 0; i < entries; ++i) {
        const QString& name = names[qsizetype(i)];
        const QString& path = paths[qsizetype(i)];
        // A skipped entry does not shift the others: names and paths stay paired by index.
        if (name.isEmpty() || !IsExistingFavouriteDir(path))
            continue;
        int filter = 0;
        // A missing or out-of-range filter index becomes 0, so a short or unreadable filter list
        // still lets the entries load.
        if (i < filters.size() && filters[i] < quint32(kMaxFilterIndex))
            filter = int(filters[i]);
        favourites.push_back(std::make_unique<CFvrDirObject>(path, name, filter));
    }
}

void SaveFavouriteDirs(const std::vector<std::unique_ptr<CFvrDirObject>>& favourites)
{
    CRegistryKey key;
    if (!CreateSection(key, kFavouriteDirsSection))
        return;
    // The count is written even when it is 0; the lists are then not rewritten, and the loader
    // stops at the zero count without reading them.
    key.WriteDWORD(Name("Favourite Dir Number"), quint32(favourites.size()));
    if (favourites.empty())
        return;
    QStringList names;
    QStringList paths;
    std::vector<quint32> filters;
    for (const auto& favourite : favourites) {
        // A null entry is saved as an empty name and path, which the loader skips, so the three
        // lists stay the same length.
        names.append(favourite ? favourite->m_strName : QString());
        paths.append(favourite ? favourite->m_strPath : QString());
        filters.push_back(favourite ? quint32(favourite->m_nFilterIndex) : 0);
    }
    key.WriteStringArray(Name("FvrDir Names"), names);
    key.WriteStringArray(Name("FvrDir Paths"), paths);
    key.WriteDWordArray(Name("FvrDir Filter Indexes"), filters);
}

// ---- "ShortCutTable"

bool LoadShortCutTable(ShortCutArray& table, bool* unusable, QString* why)
{
    // Settings that should hold a table and hold none this editor can read: whatever is stored is
    // kept for whoever can read it, and the defaults stand in.
    const auto noUsableTable = [&](const QString& reason) {
        // Each out pointer may be null; only those given are set.
        if (unusable)
            *unusable = true;
        if (why)
            *why = reason;
        return false;
    };
    // Cleared first, so every return that does not go through noUsableTable, a first run included,
    // reports the table as usable.
    if (unusable)
        *unusable = false;
    if (g_bFirstRun)
        return false;
    CRegistryKey key;
    if (!OpenSection(key, kShortCutTableSection))
        return noUsableTable(QStringLiteral("the settings hold no section \"%1\"").arg(QLatin1String(kShortCutTableSection)));
    quint32 count = 0;
    if (!key.ReadDWORD(Name("ShortCut Counter"), count)) {
        // The reason tells a missing counter from one stored as something other than a number.
        return noUsableTable(key.ValueExists(Name("ShortCut Counter"))
                                 ? QStringLiteral("its \"ShortCut Counter\" is not a number")
                                 : QStringLiteral("it has no \"ShortCut Counter\""));
    }
    // Records 0 ... count-1 in index order, those that exist. The count may be anything up to 2^32:
    // walk the values the section holds rather than every index below it.
    const QString prefix = QStringLiteral("ShortCut_");
    // Sized once for every value the section holds: a table of a hundred thousand records is not
    // moved at each doubling while it is read.
    ShortCutArray read;
    // Parallel to read: indexes[i] is the stored index of read[i].
    std::vector<quint32> indexes; // of the records in read, below count
    int valueCount = 0;
    // Reserving happens only when the value count can be queried; otherwise the vectors grow as
    // records arrive.
    if (key.Key().QueryInfo(nullptr, &valueCount) == SettingsResult::Ok && valueCount > 0) {
        read.reserve(std::size_t(valueCount));
        indexes.reserve(std::size_t(valueCount));
        // Filled whole as the records are read: their pages are made at once.
        CMemoryPages::PrepareForWriting(read.data(), read.capacity() * sizeof(read[0]));
        CMemoryPages::PrepareForWriting(indexes.data(), indexes.capacity() * sizeof(indexes[0]));
    }
    // Values come in the store's order, not by index, which is why their indexes are sorted
    // afterwards.
    key.Key().ForEachValue([&](const QString& name, const CSettingsValue& value) {
        quint64 index = 0;
        // Skips names that are not ShortCut_ plus an index, indexes at or above the counter
        // (ShortCut_7 with a counter of 5), non-binary values and records of the wrong size.
        if (!ParseIndexedName(name, prefix, index) || index >= count || value.Type() != SettingsType::Binary
            || value.BinarySize() != CShortCut::kRecordSize)
            return;
        char record[CShortCut::kRecordSize];
        // Copied into a buffer of exactly the record size, so the reader below cannot run past it.
        value.CopyBinaryTo(record);
        auto shortCut = std::make_unique<CShortCut>();
        try {
            CArchiveReader archive(QByteArrayView(record, sizeof record));
            shortCut->Deserialize(archive);
        } catch (const CArchiveException&) {
            return;
        }
        // A record that could never fire is left out, as a stored table file's would be.
        if (shortCut->IsValid()) {
            read.push_back(std::move(shortCut));
            indexes.push_back(quint32(index));
        }
    });
    // Records of a table that this editor cannot read (damaged, or of another program).
    if (count > 0 && read.empty())
        return noUsableTable(QStringLiteral("none of its %1 records can be used").arg(count));
    // Stored in index order as a rule: put in that order only when they are not.
    if (!std::is_sorted(indexes.begin(), indexes.end())) {
        // Sorts a list of positions rather than the records; the stable sort keeps store order for
        // equal indexes.
        std::vector<std::size_t> order(read.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return indexes[a] < indexes[b]; });
        ShortCutArray sorted;
        sorted.reserve(read.size());
        for (const std::size_t at : order)
            sorted.push_back(std::move(read[at]));
        read = std::move(sorted);
    }
    // The caller's table is replaced whole, and only here.
    table = std::move(read);
    return true;
}

void SaveShortCutTable(const ShortCutArray& table)
{
    CRegistryKey key;
    if (!CreateSection(key, kShortCutTableSection))
        return;
    // Counts only the non-null entries, so the written names run from ShortCut_0 without gaps.
    quint32 number = 0;
    for (const auto& shortCut : table) {
        if (shortCut)
            key.WriteObject(QStringLiteral("ShortCut_%1").arg(number++), *shortCut);
    }
    // Written after the records; older records at or above this count remain but fail the loader's
    // index test.
    key.WriteDWORD(Name("ShortCut Counter"), number);
}

// ---- the recent-file list

QStringList LoadRecentFileList()
{
    QStringList paths;
    CRegistryKey key;
    // Opened by its own path below the current user's root rather than as a settings section.
    if (!key.OpenSubKey(Name(kRecentFileListKeyPath)))
        return paths;
    // Reads File1 to File<kRecentFileCount>; missing or empty entries are skipped, so the list
    // closes up.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString path;
        if (key.ReadString(QStringLiteral("File%1").arg(i), path) && !path.isEmpty())
            paths.append(path);
    }
    return paths;
}

void SaveRecentFileList(const QStringList& paths)
{
    CRegistryKey key;
    if (!key.Create(Name(kRecentFileListKeyPath)))
        return;
    // Advances only when a path is written, so empty paths leave no gap in the numbering.
    int number = 1;
    for (const QString& path : paths) {
        // Paths beyond kRecentFileCount are not saved.
        if (number > kRecentFileCount)
            break;
        if (!path.isEmpty())
            key.WriteString(QStringLiteral("File%1").arg(number++), path);
    }
    // Entries the list no longer has must not come back at the next start.
    for (; number <= kRecentFileCount; ++number)
        key.DeleteValue(QStringLiteral("File%1").arg(number));
}
