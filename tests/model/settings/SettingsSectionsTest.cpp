/*
 * Tests the savers and loaders of each settings section: frame parameters, document values, the
 * tracks array, favourite directories, the shortcut table, dock state, the main window rectangle,
 * the clip collection bar and the recent file list. Most tests save, reopen the store and load,
 * then spoil one stored value with PutSetting or RemoveSetting and check what the loader gives:
 * all values or none for some groups, a default for each value in others, and false with the
 * caller's data untouched where a whole set is refused. Loaders write process-wide globals as well
 * as their out arguments, so the fixture resets both the store and those globals before and after
 * each test. The helpers build values in the archive's own forms so tests can plant lists and
 * numbers the savers would not write together.
 */
#include "tests/model/ModelFakes.h"
#include "tests/support/SettingsFixture.h"

#include "model/document/DocumentSettingsSection.h"
#include "model/document/RegistryDocumentSettings.h"
#include "model/project/ClipDurations.h"
#include "model/project/ColorSettings.h"
#include "model/project/TimeBase.h"
#include "model/project/TreeNodeInfo.h"
#include "model/settings/ClipCollectionBarSettings.h"
#include "model/settings/DockPlateState.h"
#include "model/settings/RegistryKey.h"
#include "model/settings/SettingsSections.h"
#include "platform/SettingsKey.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

// Turns a section name constant into the store path the loaders read.
QString Path(const char* section) { return SettingsSectionPath(section); }

// The eight bytes the archive writer gives a double, the form the readers expect for a double
// value.
QByteArray DoubleBytes(double value)
{
    CArchiveWriter archive;
    archive.WriteDouble(value);
    return archive.TakeBuffer();
}

CSettingsValue Double(double value) { return CSettingsValue::Binary(DoubleBytes(value)); }
CSettingsValue Number(quint32 value) { return CSettingsValue::Number(value); }
CSettingsValue Binary(const QByteArray& bytes) { return CSettingsValue::Binary(bytes); }

// A count followed by each string, the form ReadStringArray reads, so a test can store lists whose
// lengths do not match.
QByteArray StringList(const QStringList& strings)
{
    CArchiveWriter archive;
    archive.WriteCount(quint32(strings.size()));
    for (const QString& text : strings)
        archive.WriteString(text);
    return archive.TakeBuffer();
}

// The same counted form for 32-bit numbers.
QByteArray NumberList(const std::vector<quint32>& numbers)
{
    CArchiveWriter archive;
    archive.WriteCount(quint32(numbers.size()));
    for (quint32 number : numbers)
        archive.WriteUInt32(number);
    return archive.TakeBuffer();
}

// Every loader here may write these globals; g_bFirstRun starts false because the loaders refuse
// to read on a first run.
void ResetProcessWideSettings()
{
    g_bFirstRun = false;
    SetDefaultVideoStandard();
    SetDefaultClipDurations();
    SetDefaultTrackColors();
}

class SettingsSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is reset before the globals, so nothing stored by a previous test can reach
        // them.
        ResetSettingsStore();
        ResetProcessWideSettings();
        // ASSERT because Dir() builds every directory a test uses inside this temporary directory.
        ASSERT_TRUE(m_dirs.isValid());
    }
    void TearDown() override
    {
        ResetSettingsStore();
        ResetProcessWideSettings();
    }

    // An existing directory below the test's temporary one.
    QString Dir(const QString& name)
    {
        // mkpath creates the directory, since favourite directories whose path is no existing
        // directory are dropped when loaded.
        QDir(m_dirs.path()).mkpath(name);
        return m_dirs.filePath(name);
    }

    // Lives for the whole test, so each document a test builds is made while it is in place.
    CPictavelOverride m_pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|JPEG(*.jpg;*.jpeg)|*.jpg;*.jpeg|")};
    QTemporaryDir m_dirs;
};

// ---------------------------------------------------------------- "Frame Params"

void StoreFrameParams(int width, int height, int rate, double delta, double delay)
{
    // Stores a full set in the types the loader expects, width, height and rate as numbers and
    // delta and delay as eight-byte doubles, for a test to spoil one value of.
    const QString section = Path(kFrameParamsSection);
    PutSetting(section, QStringLiteral("Frame Width"), Number(quint32(width)));
    PutSetting(section, QStringLiteral("Frame Height"), Number(quint32(height)));
    PutSetting(section, QStringLiteral("Frame Rate"), Number(quint32(rate)));
    PutSetting(section, QStringLiteral("Frame Delta"), Double(delta));
    PutSetting(section, QStringLiteral("Start Delay"), Double(delay));
}

// The defaults keep Frame Delta at 1,000,000 divided by the rate: 1,000,000 / 25000 = 40.
void ExpectDefaultVideoStandard()
{
    EXPECT_EQ(g_nFrameWidth, 720);
    EXPECT_EQ(g_nFrameHeight, 576);
    EXPECT_EQ(g_nFrameRate, 25000);
    EXPECT_EQ(g_dFrameDelta, 40.0);
    EXPECT_EQ(g_dStartDelay, 400.0);
}

TEST_F(SettingsSectionsTest, FrameParamsRoundTrip)
{
    // Every field but the width differs from the defaults, with the delta 1,000,000 / 29970, about
    // 33.37.
    g_nFrameWidth = 720;
    g_nFrameHeight = 480;
    g_nFrameRate = 29970;
    g_dFrameDelta = 1000000.0 / 29970.0;
    g_dStartDelay = 10 * g_dFrameDelta;
    SaveFrameParams();
    // Resetting between save and load means the values checked below can only have come from the
    // store.
    SetDefaultVideoStandard();
    ReopenSettingsStore();
    EXPECT_TRUE(LoadFrameParams());
    EXPECT_EQ(g_nFrameWidth, 720);
    EXPECT_EQ(g_nFrameHeight, 480);
    EXPECT_EQ(g_nFrameRate, 29970);
    // Exact equality holds because the double is stored as its eight bytes.
    EXPECT_EQ(g_dFrameDelta, 1000000.0 / 29970.0);
    EXPECT_EQ(g_dStartDelay, 10 * (1000000.0 / 29970.0));
}

// All five or none: one missing or unusable value keeps the whole standard as it was.
TEST_F(SettingsSectionsTest, FrameParamsAreTakenOnlyWhenAllFiveAreUsable)
{
    EXPECT_FALSE(LoadFrameParams()); // no section
    // Each case spoils one value of a good set: one removed, a width, height or rate of 0 or out
    // of range, a rate stored as four bytes rather than a number, a delta of 0, 0.5 or NaN, a
    // delta stored as a number or as seven bytes, and a delay below zero or infinite.
    const struct
    {
        const char* name;
        std::optional<CSettingsValue> value; // none: removed
    } cases[] = {
        {"Frame Width", std::nullopt},
        {"Start Delay", std::nullopt},
        {"Frame Width", Number(0)},
        {"Frame Height", Number(0xFFFFFFFF)},
        {"Frame Width", Number(100000)},
        {"Frame Rate", Number(0)},
        {"Frame Rate", Binary(QByteArray("\xa8\x61\0\0", 4))},
        {"Frame Delta", Double(0.0)},
        {"Frame Delta", Double(0.5)},
        {"Frame Delta", Double(std::numeric_limits<double>::quiet_NaN())},
        {"Frame Delta", Number(40)},
        {"Frame Delta", Binary(DoubleBytes(40.0).left(7))},
        {"Start Delay", Double(-1.0)},
        {"Start Delay", Double(std::numeric_limits<double>::infinity())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good set's width is 768, not the default 720, so a loader that took any value of the
        // set would fail ExpectDefaultVideoStandard.
        StoreFrameParams(768, 576, 25000, 40.0, 400.0);
        if (c.value)
            PutSetting(Path(kFrameParamsSection), QString::fromLatin1(c.name), *c.value);
        else
            RemoveSetting(Path(kFrameParamsSection), QString::fromLatin1(c.name));
        // The globals are reset just before the load so the check shows whether the loader touched
        // any of them.
        SetDefaultVideoStandard();
        EXPECT_FALSE(LoadFrameParams());
        ExpectDefaultVideoStandard();
    }
}

// ---------------------------------------------------------------- "Document"

// Every stored member of the document away from its default.
void SetNonDefaultDocumentSettings(CStrovanderDoc& doc)
{
    // Each value differs from the one ExpectDefaultDocumentSettings checks, so a member a saver
    // skips or a loader leaves alone is caught either way; the clip durations and track colours
    // are process-wide but stored in this section too.
    doc.m_nLoadClipFilterIndex = 3;
    doc.m_nLoadSourceFilterIndex = 4;
    // The stop's fraction checks that the value goes through as a double.
    doc.m_state.SetVisibleRange(2500.0, 7500.5);
    doc.m_dProjectSize = 90000.0;
    doc.m_dRangeStart = 1000.0;
    doc.m_dRangeStop = 3000.0;
    doc.m_dTimeMark = 1234.5;
    doc.m_nRepeatClipValue = 7;
    doc.SetUndoDepthSetting(25);
    doc.m_bExclusiveSolo = true;
    doc.m_bPickRedLine = true;
    doc.m_bKestrineCompatible = true;
    doc.m_nSnapshotsType = 0x104;
    doc.m_nTimeDisplayMode = CStrovanderDoc::kTimeSmpte;
    doc.m_nPlaybackStartType = 0;
    doc.m_nFirstVisibleTrack = 2;
    doc.m_nDirViewFilterIndex = 2;
    g_dSlideShowDuration = 8000.0;
    g_dStillImageDuration = 3000.0;
    g_dLiveDuration = 20000.0;
    for (int i = 0; i < TrackColorCount; ++i) {
        // Each index gets its own colour: selection 0x010203, 0x020406, ..., background 0x302010,
        // 0x302011, ...
        g_crTrackSelColor[i] = 0x010203u * quint32(i + 1);
        g_crTrackBkgColor[i] = 0x302010u + quint32(i);
    }
}

void ExpectNonDefaultDocumentSettings(const CStrovanderDoc& doc)
{
    EXPECT_EQ(doc.m_nLoadClipFilterIndex, 3);
    EXPECT_EQ(doc.m_nLoadSourceFilterIndex, 4);
    EXPECT_EQ(doc.m_state.GetVisibleStart(), 2500.0);
    EXPECT_EQ(doc.m_state.GetVisibleStop(), 7500.5);
    EXPECT_EQ(doc.m_dProjectSize, 90000.0);
    EXPECT_EQ(doc.m_dRangeStart, 1000.0);
    EXPECT_EQ(doc.m_dRangeStop, 3000.0);
    // Both ends of the range were stored, so the range counts as set.
    EXPECT_TRUE(doc.m_bRangeSet);
    EXPECT_EQ(doc.m_dTimeMark, 1234.5);
    EXPECT_EQ(doc.m_nRepeatClipValue, 7);
    EXPECT_EQ(doc.GetUndoDepth(), 25);
    EXPECT_TRUE(doc.m_bExclusiveSolo);
    EXPECT_TRUE(doc.m_bPickRedLine);
    EXPECT_TRUE(doc.m_bKestrineCompatible);
    EXPECT_EQ(doc.m_nSnapshotsType, 0x104);
    EXPECT_EQ(doc.m_nTimeDisplayMode, CStrovanderDoc::kTimeSmpte);
    EXPECT_EQ(doc.m_nPlaybackStartType, 0);
    EXPECT_EQ(doc.m_nFirstVisibleTrack, 2);
    EXPECT_EQ(doc.m_nDirViewFilterIndex, 2);
    EXPECT_EQ(g_dSlideShowDuration, 8000.0);
    EXPECT_EQ(g_dStillImageDuration, 3000.0);
    EXPECT_EQ(g_dLiveDuration, 20000.0);
    for (int i = 0; i < TrackColorCount; ++i) {
        EXPECT_EQ(g_crTrackSelColor[i], 0x010203u * quint32(i + 1)) << i;
        EXPECT_EQ(g_crTrackBkgColor[i], 0x302010u + quint32(i)) << i;
    }
}

void ExpectDefaultDocumentSettings(const CStrovanderDoc& doc)
{
    // The defaults a loader has to give when it takes nothing from the store.
    EXPECT_EQ(doc.m_nLoadClipFilterIndex, 1);
    EXPECT_EQ(doc.m_nLoadSourceFilterIndex, 1);
    EXPECT_EQ(doc.m_state.GetVisibleStart(), 11000.0);
    EXPECT_EQ(doc.m_state.GetVisibleStop(), 14000.0);
    EXPECT_EQ(doc.m_dProjectSize, 20000.0);
    EXPECT_EQ(doc.m_dRangeStart, 0.0);
    EXPECT_EQ(doc.m_dRangeStop, 0.0);
    EXPECT_FALSE(doc.m_bRangeSet);
    EXPECT_EQ(doc.m_dTimeMark, 0.0);
    EXPECT_EQ(doc.m_nRepeatClipValue, 1);
    EXPECT_EQ(doc.GetUndoDepth(), 100);
    EXPECT_FALSE(doc.m_bExclusiveSolo);
    EXPECT_EQ(doc.m_nSnapshotsType, 0x204);
    EXPECT_EQ(doc.m_nTimeDisplayMode, 0);
    EXPECT_EQ(doc.m_nPlaybackStartType, 1);
    EXPECT_EQ(doc.m_nFirstVisibleTrack, 0);
    EXPECT_EQ(doc.m_nDirViewFilterIndex, 0);
    EXPECT_EQ(g_dSlideShowDuration, 10000.0);
    EXPECT_EQ(g_dStillImageDuration, 5000.0);
    EXPECT_EQ(g_dLiveDuration, 15000.0);
    EXPECT_EQ(g_crTrackSelColor[TrackColorTM], 0x00D2D2u);
    EXPECT_EQ(g_crTrackBkgColor[TrackColorTS], 0x008C8Cu);
}

TEST_F(SettingsSectionsTest, DocumentSettingsRoundTrip)
{
    {
        CStrovanderDoc doc;
        SetNonDefaultDocumentSettings(doc);
        // The document is saved in its own scope, so the one loaded below starts from its own
        // defaults.
        SaveDocumentSettings(doc);
    }
    // Clearing the globals leaves the store as the only source of the durations and colours
    // checked after the load.
    ResetProcessWideSettings();
    ReopenSettingsStore();
    CStrovanderDoc doc;
    ASSERT_TRUE(LoadDocumentSettings(doc));
    ExpectNonDefaultDocumentSettings(doc);
    // The colours' stored form: three bytes each.
    CSettingsValue colour;
    ASSERT_TRUE(GetSetting(Path(kDocumentSection), QStringLiteral("SelColorAV"), colour));
    // 0x010203 is stored as three bytes, lowest first.
    EXPECT_EQ(colour, Binary(QByteArray("\x03\x02\x01", 3)));
    ASSERT_TRUE(GetSetting(Path(kDocumentSection), QStringLiteral("Snapshots Type"), colour));
    // The snapshots type is kept as the store's number type.
    EXPECT_EQ(colour, Number(0x104));
}

TEST_F(SettingsSectionsTest, DocumentSettingsTakeTheirDefaultsOnAFirstRunOrWithoutTheSection)
{
    CStrovanderDoc doc;
    SetNonDefaultDocumentSettings(doc);
    // Without a section the loader answers false and still sets every member to its default
    // instead of leaving the values above.
    EXPECT_FALSE(LoadDocumentSettings(doc)); // no section
    ExpectDefaultDocumentSettings(doc);

    SetNonDefaultDocumentSettings(doc);
    SaveDocumentSettings(doc);
    // On a first run even a stored section is not read, and the defaults are given.
    g_bFirstRun = true;
    EXPECT_FALSE(LoadDocumentSettings(doc));
    ExpectDefaultDocumentSettings(doc);
}

// A section that lacks values: each group takes its defaults.
TEST_F(SettingsSectionsTest, DocumentSettingsWithValuesMissing)
{
    // Only these four values are stored; every other value is missing.
    const QString section = Path(kDocumentSection);
    PutSetting(section, QStringLiteral("Work Area Start"), Double(1000.0));
    PutSetting(section, QStringLiteral("Work Area Stop"), Double(5000.0));
    PutSetting(section, QStringLiteral("Range Start"), Double(100.0));
    PutSetting(section, QStringLiteral("UndoRedo Depth"), Number(30));
    CStrovanderDoc doc;
    SetNonDefaultDocumentSettings(doc);
    ASSERT_TRUE(LoadDocumentSettings(doc));
    // Without "Project Size" the visible range is not taken either; one end of the range is none.
    EXPECT_EQ(doc.m_state.GetVisibleStart(), 11000.0);
    EXPECT_EQ(doc.m_state.GetVisibleStop(), 14000.0);
    EXPECT_EQ(doc.m_dProjectSize, 20000.0);
    EXPECT_EQ(doc.m_dRangeStart, 0.0);
    EXPECT_EQ(doc.m_dRangeStop, 0.0);
    EXPECT_FALSE(doc.m_bRangeSet);
    // The undo depth has its own stored value and is taken although its neighbours are missing.
    EXPECT_EQ(doc.GetUndoDepth(), 30);
    EXPECT_EQ(doc.m_nPlaybackStartType, 1);
    // No colour is stored: the track colours are the defaults, not black.
    EXPECT_EQ(g_crTrackSelColor[TrackColorAV], 0x9B6AB9u);
    EXPECT_EQ(g_crTrackSelColor[TrackColorAU], 0x50C437u);
    EXPECT_EQ(g_crTrackBkgColor[TrackColorTM], 0xA09678u);
}

// Each damaged value gives its own default and leaves every other stored value as read.
TEST_F(SettingsSectionsTest, DamagedDocumentValuesGiveTheirDefaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case names the value to spoil, what is stored in its place and a check that the loader
    // gave that member its default. Undo depths 0 and 101 are both refused, and so are numbers
    // stored as bytes or text and doubles that are NaN, infinite, below or at zero, or four bytes
    // long; a Work Area Stop before the stored start, or a Project Size of 0, gives the visible
    // range and project size their defaults together, and a NaN Range Stop clears the range start
    // as well.
    const struct
    {
        const char* name;
        CSettingsValue value;
        std::function<bool(const CStrovanderDoc&)> isDefault;
    } cases[] = {
        {"UndoRedo Depth", Number(0), [](auto& d) { return d.GetUndoDepth() == 100; }},
        {"UndoRedo Depth", Number(101), [](auto& d) { return d.GetUndoDepth() == 100; }},
        {"UndoRedo Depth", Binary(QByteArray("\x19\0\0\0", 4)), [](auto& d) { return d.GetUndoDepth() == 100; }},
        {"TimeLine Conception", Number(3), [](auto& d) { return d.m_nTimeDisplayMode == 0; }},
        {"Playback Start Type", Number(2), [](auto& d) { return d.m_nPlaybackStartType == 1; }},
        {"Load Clip Dialog Filter Index", Number(0), [](auto& d) { return d.m_nLoadClipFilterIndex == 1; }},
        {"Load Source File Dialog Filter Index", Number(0xFFFFFFFF),
         [](auto& d) { return d.m_nLoadSourceFilterIndex == 1; }},
        {"Dir view file filter index", Number(0x80000000), [](auto& d) { return d.m_nDirViewFilterIndex == 0; }},
        {"First Visible Track", Number(0xFFFFFFFF), [](auto& d) { return d.m_nFirstVisibleTrack == 0; }},
        {"Repeat Clip Value", Number(0), [](auto& d) { return d.m_nRepeatClipValue == 1; }},
        {"Repeat Clip Value", Number(100'000'000), [](auto& d) { return d.m_nRepeatClipValue == 1; }},
        {"Exclusive Solo Flag", CSettingsValue::String(QStringLiteral("1")), [](auto& d) { return !d.m_bExclusiveSolo; }},
        {"Snapshots Type", Binary(QByteArray(4, '\0')), [](auto& d) { return d.m_nSnapshotsType == 0x204; }},
        {"Time Mark", Double(nan), [](auto& d) { return d.m_dTimeMark == 0.0; }},
        {"Time Mark", Number(5), [](auto& d) { return d.m_dTimeMark == 0.0; }},
        {"Still image duration", Double(-5.0), [](auto&) { return g_dStillImageDuration == 5000.0; }},
        {"Slide Show Duration", Double(std::numeric_limits<double>::infinity()),
         [](auto&) { return g_dSlideShowDuration == 10000.0; }},
        {"Live duration", Double(0.0), [](auto&) { return g_dLiveDuration == 15000.0; }},
        {"Live duration", Binary(DoubleBytes(1.0).left(4)), [](auto&) { return g_dLiveDuration == 15000.0; }},
        {"SelColorTM", Binary(QByteArray("\x01\x02", 2)), [](auto&) { return g_crTrackSelColor[TrackColorTM] == 0x00D2D2; }},
        {"BkgColorTS", Number(0x123456), [](auto&) { return g_crTrackBkgColor[TrackColorTS] == 0x008C8C; }},
        {"BkgColorAU", Binary(QByteArray("\x01\x02\x03\x04", 4)),
         [](auto&) { return g_crTrackBkgColor[TrackColorAU] == 0xC8FFFF; }},
        {"Work Area Start", Double(nan),
         [](auto& d) { return d.m_state.GetVisibleStart() == 11000.0 && d.m_dProjectSize == 20000.0; }},
        {"Work Area Stop", Double(2000.0), // before the start
         [](auto& d) { return d.m_state.GetVisibleStop() == 14000.0 && d.m_dProjectSize == 20000.0; }},
        {"Project Size", Double(0.0),
         [](auto& d) { return d.m_state.GetVisibleStart() == 11000.0 && d.m_dProjectSize == 20000.0; }},
        {"Range Stop", Double(nan), [](auto& d) { return d.m_dRangeStart == 0.0 && !d.m_bRangeSet; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CStrovanderDoc doc;
            SetNonDefaultDocumentSettings(doc);
            // A full set is saved each round so only the one value below is spoiled.
            SaveDocumentSettings(doc);
        }
        PutSetting(Path(kDocumentSection), QString::fromLatin1(c.name), c.value);
        // Globals are cleared so the durations and colours checked come only from the load.
        ResetProcessWideSettings();
        CStrovanderDoc doc;
        SetNonDefaultDocumentSettings(doc); // what a careless loader would leave in place
        ASSERT_TRUE(LoadDocumentSettings(doc));
        EXPECT_TRUE(c.isDefault(doc));
        // The repeat count and time mark keep their stored 7 and 1234.5 unless the spoiled value
        // is their own, which shows damage to one value does not spread to the others.
        EXPECT_EQ(doc.m_nRepeatClipValue == 7, QLatin1String(c.name) != QLatin1String("Repeat Clip Value"));
        EXPECT_EQ(doc.m_dTimeMark == 1234.5, QLatin1String(c.name) != QLatin1String("Time Mark"));
    }
}

TEST_F(SettingsSectionsTest, FilterIndexesOutsideTheDocumentsFiltersGoBackToTheirDefaults)
{
    CStrovanderDoc doc; // AVI, WAV, Bitmaps, JPEG, All files
    ASSERT_EQ(doc.GetOpenFilterCount(), 5);
    doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(QStringLiteral("/a"), QStringLiteral("a"), 4));
    doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(QStringLiteral("/b"), QStringLiteral("b"), 5));
    doc.m_nLoadClipFilterIndex = 5;   // the last, counted from 1
    doc.m_nLoadSourceFilterIndex = 6; // none
    doc.m_nDirViewFilterIndex = 5;    // none, counted from 0
    // Against five open filters, the two load indexes may be 1 to 5 and the directory view and
    // favourite indexes 0 to 4; anything else goes back to its default.
    LimitFilterIndexes(doc);
    EXPECT_EQ(doc.m_nLoadClipFilterIndex, 5);
    EXPECT_EQ(doc.m_nLoadSourceFilterIndex, 1);
    EXPECT_EQ(doc.m_nDirViewFilterIndex, 0);
    EXPECT_EQ(doc.m_favourites[0]->m_nFilterIndex, 4);
    EXPECT_EQ(doc.m_favourites[1]->m_nFilterIndex, 0);
}

// The document through the application's settings object: what one run leaves, the next one finds.
TEST_F(SettingsSectionsTest, DocumentKeepsItsSettingsBetweenRuns)
{
    // A real directory, so the favourite survives being loaded again.
    const QString favouriteDir = Dir(QStringLiteral("clips"));
    std::size_t defaultShortCuts = 0;
    // The first document runs as a first run and starts from the defaults, which is what the
    // six-track check relies on.
    g_bFirstRun = true;
    {
        // Through CRegistryDocumentSettings the document reads the store when built; the changes
        // made after construction reach the second document, so they are saved by the time this
        // one goes out of scope.
        CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
        ASSERT_EQ(doc.m_state.GetTrackCount(), 6); // the default set
        defaultShortCuts = doc.GetShortCutManager()->CurrentTable().size();
        ASSERT_GT(defaultShortCuts, 2u);
        SetNonDefaultDocumentSettings(doc);
        doc.m_state.GetTrack(1)->m_strName = QStringLiteral("Second video");
        doc.m_state.DeleteTrack(doc.m_state.GetTrack(5));
        doc.m_favourites.push_back(std::make_unique<CFvrDirObject>(favouriteDir, QStringLiteral("Clips"), 2));
        ShortCutArray table;
        CopyShortCutArray(doc.GetShortCutManager()->CurrentTable(), table);
        // One shortcut dropped and one added keeps the table at its default size while making it
        // differ from the defaults.
        table.erase(table.begin());
        table.push_back(std::make_unique<CShortCut>(Cmd::FileNew, ScopeTracksView, 1, 1, 'Q'));
        doc.GetShortCutManager()->SetCurrentTable(table);
    }
    // The second document is no first run, so it reads what the first left.
    g_bFirstRun = false;
    ResetProcessWideSettings();
    ReopenSettingsStore();
    CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
    ExpectNonDefaultDocumentSettings(doc);
    ASSERT_EQ(doc.m_state.GetTrackCount(), 5);
    EXPECT_EQ(doc.m_state.GetTrack(1)->m_strName, QStringLiteral("Second video"));
    ASSERT_EQ(doc.m_favourites.size(), 1u);
    EXPECT_EQ(doc.m_favourites[0]->m_strPath, favouriteDir);
    EXPECT_EQ(doc.m_favourites[0]->m_strName, QStringLiteral("Clips"));
    EXPECT_EQ(doc.m_favourites[0]->m_nFilterIndex, 2);
    const ShortCutArray& table = doc.GetShortCutManager()->CurrentTable();
    ASSERT_EQ(table.size(), defaultShortCuts);
    EXPECT_EQ(*table.back(), CShortCut(Cmd::FileNew, ScopeTracksView, 1, 1, 'Q'));
}

TEST_F(SettingsSectionsTest, TheRepeatCountReadsBackWhatTheRepeatDialogStores)
{
    // Counts on either side of the 16-bit limit and up to kMaxRepeatClipValue, to show the value
    // is not cut to 16 bits.
    for (int count : {1, 65'535, 65'536, 1'000'000, kMaxRepeatClipValue}) {
        SCOPED_TRACE(count);
        {
            CStrovanderDoc doc;
            doc.m_nRepeatClipValue = count;
            SaveDocumentSettings(doc);
        }
        ReopenSettingsStore();
        CStrovanderDoc doc;
        ASSERT_TRUE(LoadDocumentSettings(doc));
        EXPECT_EQ(doc.m_nRepeatClipValue, count) << "the dialog's eight digits come back as they were";
    }
}

// Declared here so the tests above its definition can use it.
std::vector<std::unique_ptr<CTrack>> SampleTracks();

// The stored tracks: a video and an audio track shown, a moving-title track hidden.
TEST_F(SettingsSectionsTest, TheFirstVisibleTrackNamesAShownTrackOfTheStoredSet)
{
    const struct
    {
        int stored;
        int read;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Saved every round so the document built with settings below reads this set of three.
        SaveTracksArray(SampleTracks());
        {
            CStrovanderDoc doc;
            // A document without a settings object, used only to save the index.
            doc.m_nFirstVisibleTrack = c.stored;
            SaveDocumentSettings(doc);
        }
        ReopenSettingsStore();
        CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
        ASSERT_EQ(doc.m_state.GetTrackCount(), 3);
        EXPECT_EQ(doc.m_nFirstVisibleTrack, c.read) << "a first track past the shown ones would leave no lane";
    }
}

TEST_F(SettingsSectionsTest, ADamagedTracksArrayGivesTheDocumentTheDefaultTrackSet)
{
    {
        // The fresh store has no tracks section, so this document gets the default six; the
        // renamed first track makes the set it saves differ from the defaults.
        CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
        doc.m_state.GetTrack(0)->m_strName = QStringLiteral("Renamed");
    }
    // Three bytes, far short of a track's form.
    PutSetting(Path(kTracksArraySection), QStringLiteral("Track_3"), Binary(QByteArray("\x01\x00\x02", 3)));
    CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
    ASSERT_EQ(doc.m_state.GetTrackCount(), 6);
    // The default name shows that the whole stored set was dropped, not just the spoiled record.
    EXPECT_EQ(doc.m_state.GetTrack(0)->m_strName, QStringLiteral("Video track number 1"));
}

// ---------------------------------------------------------------- "Tracks Array"

std::vector<std::unique_ptr<CTrack>> SampleTracks()
{
    // Covers three track kinds, a non-Latin name, a 400-character name, an audio track with mute,
    // fade and volume, and a hidden title track with its geometry.
    std::vector<std::unique_ptr<CTrack>> tracks;
    tracks.push_back(std::make_unique<CTrack>(CTrack::kVideo, CTrack::kHeightSmall));
    tracks.back()->m_strName = QStringLiteral("Vidéo 1");
    tracks.push_back(std::make_unique<CTrack>(CTrack::kAudio, CTrack::kHeightLarge));
    tracks.back()->m_strName = QStringLiteral("Audio");
    tracks.back()->m_nState = CTrack::kStateMute;
    tracks.back()->m_dFadeIn = 250.0;
    tracks.back()->m_dVolume = 0.5;
    tracks.push_back(std::make_unique<CTrack>(CTrack::kMovingTitle, CTrack::kHeightMedium));
    tracks.back()->m_strName = QString(400, QChar(u'T'));
    tracks.back()->m_bShown = false;
    tracks.back()->m_nTitleX = 10;
    tracks.back()->m_nTitleY = 150;
    tracks.back()->m_nTitleWidth = 700;
    tracks.back()->m_nTitleHeight = 80;
    tracks.back()->m_dSpeed = 2.5;
    tracks.back()->m_nDirection = 3;
    tracks.back()->m_nPrecision = 2;
    return tracks;
}

TEST_F(SettingsSectionsTest, TracksArrayRoundTrip)
{
    const auto written = SampleTracks();
    SaveTracksArray(written);
    ReopenSettingsStore();
    std::vector<std::unique_ptr<CTrack>> read;
    ASSERT_TRUE(LoadTracksArray(read));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i]->ToRegistryForm(), written[i]->ToRegistryForm()) << i;
    CSettingsValue count;
    ASSERT_TRUE(GetSetting(Path(kTracksArraySection), QStringLiteral("Track Array Count"), count));
    // The count is stored as the store's number type.
    EXPECT_EQ(count, Number(3));

    // A shorter set later leaves the surplus records, which the count keeps unread.
    SaveTracksArray({});
    read.clear();
    ASSERT_TRUE(LoadTracksArray(read));
    // A count of 0 gives true and an empty list.
    EXPECT_TRUE(read.empty()); // a count of 0 is a set of no track, not a failure
    // Track_3 existing after a save of three shows the records are numbered from Track_1.
    EXPECT_TRUE(GetSetting(Path(kTracksArraySection), QStringLiteral("Track_3"), count));
}

// All or none: any damage leaves the caller's list untouched and answers false.
TEST_F(SettingsSectionsTest, DamagedTracksArrayReadsAsNotStored)
{
    CTrack badKind(CTrack::kVideo, CTrack::kHeightSmall);
    QByteArray badKindForm = badKind.ToRegistryForm();
    badKindForm[0] = char(0x03); // kind 0x10003 is no track kind
    // Spoils one record (removed, a number, cut to 20 bytes, an unknown kind, empty) or the count
    // (removed, 4 against three records, 0xFFFFFFFF, stored as bytes).
    const struct
    {
        const char* name;
        std::optional<CSettingsValue> value;
    } cases[] = {
        {"Track_2", std::nullopt},
        {"Track_2", Number(0x10001)},
        {"Track_2", Binary(SampleTracks()[1]->ToRegistryForm().left(20))},
        {"Track_2", Binary(badKindForm)},
        {"Track_2", Binary(QByteArray())},
        {"Track Array Count", std::nullopt},
        {"Track Array Count", Number(4)},
        {"Track Array Count", Number(0xFFFFFFFF)},
        {"Track Array Count", Binary(QByteArray("\x03\0\0\0", 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveTracksArray(SampleTracks());
        if (c.value)
            PutSetting(Path(kTracksArraySection), QString::fromLatin1(c.name), *c.value);
        else
            RemoveSetting(Path(kTracksArraySection), QString::fromLatin1(c.name));
        std::vector<std::unique_ptr<CTrack>> read;
        // One track is put in first so any change the refused load made to the list would show.
        read.push_back(std::make_unique<CTrack>(CTrack::kAudio, CTrack::kHeightSmall));
        EXPECT_FALSE(LoadTracksArray(read));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->GetKind(), CTrack::kAudio);
    }
    SaveTracksArray(SampleTracks());
    // A first run refuses even a good set.
    g_bFirstRun = true;
    std::vector<std::unique_ptr<CTrack>> read;
    EXPECT_FALSE(LoadTracksArray(read));
    EXPECT_TRUE(read.empty());
}

// ---------------------------------------------------------------- "SrcCollection FwrDirs"

TEST_F(SettingsSectionsTest, FavouriteDirsRoundTrip)
{
    std::vector<std::unique_ptr<CFvrDirObject>> written;
    // A non-Latin directory and name, and filter indexes 3 and 0.
    written.push_back(std::make_unique<CFvrDirObject>(Dir(QStringLiteral("b")), QStringLiteral("Bee"), 3));
    written.push_back(std::make_unique<CFvrDirObject>(Dir(QString::fromUtf8("média")), QString::fromUtf8("Média"), 0));
    SaveFavouriteDirs(written);
    ReopenSettingsStore();
    std::vector<std::unique_ptr<CFvrDirObject>> read;
    LoadFavouriteDirs(read);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i]->m_strPath, written[i]->m_strPath);
        EXPECT_EQ(read[i]->m_strName, written[i]->m_strName);
        EXPECT_EQ(read[i]->m_nFilterIndex, written[i]->m_nFilterIndex);
    }
}

// Far more favourites than a few kilobytes hold: every one comes back.
TEST_F(SettingsSectionsTest, ManyFavouriteDirsAreReadBackWhole)
{
    const QString dir = Dir(QStringLiteral("a directory with a rather long name to fill the lists quickly"));
    std::vector<std::unique_ptr<CFvrDirObject>> written;
    for (int i = 0; i < 600; ++i)
        written.push_back(std::make_unique<CFvrDirObject>(dir, QStringLiteral("Favourite number %1 of many").arg(i), i % 5));
    SaveFavouriteDirs(written);
    CSettingsValue paths;
    ASSERT_TRUE(GetSetting(Path(kFavouriteDirsSection), QStringLiteral("FvrDir Paths"), paths));
    // The paths list must be larger than 8 KiB for the test to reach past a buffer of that size.
    ASSERT_GT(paths.ToBinary().size(), 8192);
    ReopenSettingsStore();
    std::vector<std::unique_ptr<CFvrDirObject>> read;
    LoadFavouriteDirs(read);
    ASSERT_EQ(read.size(), 600u);
    EXPECT_EQ(read[599]->m_strName, QStringLiteral("Favourite number 599 of many"));
    EXPECT_EQ(read[599]->m_nFilterIndex, 4);
}

TEST_F(SettingsSectionsTest, FavouriteDirsThatCannotBeUsedAreLeftOut)
{
    const QString good = Dir(QStringLiteral("good"));
    const QString file = m_dirs.filePath(QStringLiteral("plain file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    std::vector<std::unique_ptr<CFvrDirObject>> written;
    written.push_back(std::make_unique<CFvrDirObject>(good, QStringLiteral("kept"), 1));
    written.push_back(std::make_unique<CFvrDirObject>(good, QString(), 1));                        // no name
    written.push_back(std::make_unique<CFvrDirObject>(m_dirs.filePath(QStringLiteral("gone")), QStringLiteral("gone"), 1));
    // A path that names a file, not a directory.
    written.push_back(std::make_unique<CFvrDirObject>(file, QStringLiteral("a file"), 1));
    written.push_back(std::make_unique<CFvrDirObject>(QStringLiteral("good"), QStringLiteral("relative"), 1));
    written.push_back(nullptr); // an empty slot
    written.push_back(std::make_unique<CFvrDirObject>(good, QStringLiteral("also kept"), 2));
    SaveFavouriteDirs(written);
    std::vector<std::unique_ptr<CFvrDirObject>> read;
    LoadFavouriteDirs(read);
    // The two usable entries keep their order; the five between them are dropped.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->m_strName, QStringLiteral("kept"));
    EXPECT_EQ(read[1]->m_strName, QStringLiteral("also kept"));
}

// The count bounds the entries, and no list is read past its end.
TEST_F(SettingsSectionsTest, FavouriteListsOfDifferentLengths)
{
    const QString a = Dir(QStringLiteral("a"));
    const QString b = Dir(QStringLiteral("b"));
    const QString c = Dir(QStringLiteral("c"));
    const QString section = Path(kFavouriteDirsSection);
    // A count of 5 against three names, five paths and two filter indexes, the second of them
    // 0xFFFFFFFF.
    PutSetting(section, QStringLiteral("Favourite Dir Number"), Number(5));
    PutSetting(section, QStringLiteral("FvrDir Names"), Binary(StringList({"A", "B", "C"})));
    PutSetting(section, QStringLiteral("FvrDir Paths"), Binary(StringList({a, b, c, a, b})));
    PutSetting(section, QStringLiteral("FvrDir Filter Indexes"), Binary(NumberList({2, 0xFFFFFFFF})));
    std::vector<std::unique_ptr<CFvrDirObject>> read;
    LoadFavouriteDirs(read);
    // Three entries come back, the shortest of the count and the name and path lists.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->m_nFilterIndex, 2);
    EXPECT_EQ(read[1]->m_nFilterIndex, 0); // no usable index
    EXPECT_EQ(read[2]->m_nFilterIndex, 0); // none stored
    EXPECT_EQ(read[2]->m_strPath, c);

    PutSetting(section, QStringLiteral("Favourite Dir Number"), Number(2));
    read.clear();
    LoadFavouriteDirs(read);
    // A count below the list lengths bounds the entries to it.
    EXPECT_EQ(read.size(), 2u);

    // A damaged list holds no entry.
    PutSetting(section, QStringLiteral("Favourite Dir Number"), Number(3));
    // The name list cut by one byte is unreadable, so no entry is made even though the paths are
    // good.
    PutSetting(section, QStringLiteral("FvrDir Names"), Binary(StringList({"A", "B", "C"}).chopped(1)));
    read.clear();
    LoadFavouriteDirs(read);
    EXPECT_TRUE(read.empty());
}

TEST_F(SettingsSectionsTest, NoFavouritesNeitherReadsNorWritesTheLists)
{
    const QString section = Path(kFavouriteDirsSection);
    std::vector<std::unique_ptr<CFvrDirObject>> one;
    one.push_back(std::make_unique<CFvrDirObject>(Dir(QStringLiteral("a")), QStringLiteral("A"), 1));
    // One favourite saved first, so the lists exist to be compared afterwards.
    SaveFavouriteDirs(one);
    CSettingsValue namesBefore;
    ASSERT_TRUE(GetSetting(section, QStringLiteral("FvrDir Names"), namesBefore));

    // Saving none writes a count of 0 and leaves the lists as they were.
    SaveFavouriteDirs({});
    CSettingsValue value;
    ASSERT_TRUE(GetSetting(section, QStringLiteral("Favourite Dir Number"), value));
    EXPECT_EQ(value, Number(0));
    ASSERT_TRUE(GetSetting(section, QStringLiteral("FvrDir Names"), value));
    EXPECT_EQ(value, namesBefore);
    std::vector<std::unique_ptr<CFvrDirObject>> read;
    LoadFavouriteDirs(read);
    // With a count of 0 nothing is read from the leftover lists.
    EXPECT_TRUE(read.empty());
}

// ---------------------------------------------------------------- "ShortCutTable"

ShortCutArray SampleShortCuts(int count)
{
    // Command ids from 32900, scopes 1 to 6 in turn, the third field 0 and 1 in turn, the fourth
    // 1, and keys 'A', 'B', ... so each shortcut is told apart by its key.
    ShortCutArray table;
    for (int i = 0; i < count; ++i)
        table.push_back(std::make_unique<CShortCut>(Cmd::Id(32900 + i), 1 + i % 6, quint32(i % 2), 1, quint32('A' + i)));
    return table;
}

std::vector<quint32> Keys(const ShortCutArray& table)
{
    std::vector<quint32> keys;
    for (const auto& shortCut : table)
        keys.push_back(shortCut->key);
    return keys;
}

TEST_F(SettingsSectionsTest, ShortCutTableRoundTrip)
{
    const ShortCutArray written = SampleShortCuts(12);
    SaveShortCutTable(written);
    ReopenSettingsStore();
    ShortCutArray read;
    ASSERT_TRUE(LoadShortCutTable(read));
    ASSERT_EQ(read.size(), written.size());
    // With twelve records, name order would put ShortCut_10 and ShortCut_11 before ShortCut_2.
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(*read[i], *written[i]) << i; // in index order, not the store's name order
    CSettingsValue record;
    ASSERT_TRUE(GetSetting(Path(kShortCutTableSection), QStringLiteral("ShortCut_0"), record));
    // Five 32-bit fields, lowest byte first: command 32900 = 0x8084 gives 84 80 00 00, then scope
    // 1, 0, 1, and key 'A' = 0x41.
    EXPECT_EQ(record, Binary(QByteArray("\x84\x80\0\0\x01\0\0\0\0\0\0\0\x01\0\0\0\x41\0\0\0", 20)));

    // Records the store holds out of index order (one removed and set again comes last) are read
    // in index order all the same.
    ASSERT_TRUE(GetSetting(Path(kShortCutTableSection), QStringLiteral("ShortCut_1"), record));
    RemoveSetting(Path(kShortCutTableSection), QStringLiteral("ShortCut_1"));
    // Removing and putting the record again places it last in the store's order.
    PutSetting(Path(kShortCutTableSection), QStringLiteral("ShortCut_1"), record);
    ReopenSettingsStore();
    ASSERT_TRUE(LoadShortCutTable(read));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(*read[i], *written[i]) << i;
}

TEST_F(SettingsSectionsTest, ShortCutRecordsThatAreMissingOrDamagedAreSkipped)
{
    const QString section = Path(kShortCutTableSection);
    SaveShortCutTable(SampleShortCuts(5));
    RemoveSetting(section, QStringLiteral("ShortCut_3"));
    ShortCutArray read;
    ASSERT_TRUE(LoadShortCutTable(read));
    // The missing record is skipped and the rest keep their order.
    EXPECT_EQ(Keys(read), (std::vector<quint32>{'A', 'B', 'C', 'E'}));

    // Built with Serialize so it has the saver's form.
    QByteArray record = [] {
        CArchiveWriter archive;
        CShortCut(Cmd::FileOpen, ScopeGlobal, 0, 1, 'O').Serialize(archive);
        return archive.TakeBuffer();
    }();
    // Names are found without regard to case, as the store finds them.
    PutSetting(section, QStringLiteral("shortcut_3"), Binary(record));
    ASSERT_TRUE(LoadShortCutTable(read));
    EXPECT_EQ(Keys(read), (std::vector<quint32>{'A', 'B', 'C', 'O', 'E'}));

    // In the record's layout the scope is the field at byte 4 and the third field starts at byte
    // 8; 9 and 2 are refused there.
    QByteArray badScope = record;
    badScope[4] = char(9);
    QByteArray badShift = record;
    badShift[8] = char(2);
    // Spoils every record the counter covers: 19 bytes, 21 bytes, a number, a bad scope and a bad
    // third field.
    PutSetting(section, QStringLiteral("ShortCut_0"), Binary(record.left(19)));
    PutSetting(section, QStringLiteral("ShortCut_1"), Binary(record + QByteArray(1, 'x')));
    PutSetting(section, QStringLiteral("ShortCut_2"), Number(1));
    PutSetting(section, QStringLiteral("ShortCut_3"), Binary(badScope));
    PutSetting(section, QStringLiteral("ShortCut_4"), Binary(badShift));
    PutSetting(section, QStringLiteral("ShortCut_03"), Binary(record)); // not a name the table writes
    PutSetting(section, QStringLiteral("ShortCut_5"), Binary(record));  // past the counter
    // The counter says there are five and none is usable: that is no table, and the caller is told
    // so that it keeps its defaults without writing them over the records.
    read = SampleShortCuts(1);
    bool unusable = false;
    // The out flag tells the caller that records exist but none was usable.
    EXPECT_FALSE(LoadShortCutTable(read, &unusable));
    EXPECT_TRUE(unusable);
    EXPECT_EQ(Keys(read), std::vector<quint32>{'A'}) << "the caller's table is left as it was";
}

TEST_F(SettingsSectionsTest, ShortCutCounterDecidesWhetherATableIsStored)
{
    const QString section = Path(kShortCutTableSection);
    ShortCutArray read = SampleShortCuts(2);
    // No section: false, and the caller's table stays.
    EXPECT_FALSE(LoadShortCutTable(read)); // no section
    SaveShortCutTable({});
    // A saved empty table is a counter of 0, which loads as true.
    ASSERT_TRUE(LoadShortCutTable(read));
    EXPECT_TRUE(read.empty()); // a stored empty table, not the defaults

    // A counter far beyond the records: only those that exist, at once.
    SaveShortCutTable(SampleShortCuts(3));
    PutSetting(section, QStringLiteral("ShortCut Counter"), Number(0xFFFFFFFF));
    // With a counter of 0xFFFFFFFF the loader takes the records that exist, here ShortCut_0 to _2
    // and this one, in index order.
    PutSetting(section, QStringLiteral("ShortCut_4000000000"), Binary([] {
                   CArchiveWriter archive;
                   CShortCut(Cmd::FileOpen, ScopeGlobal, 0, 1, 'Z').Serialize(archive);
                   return archive.TakeBuffer();
               }()));
    ASSERT_TRUE(LoadShortCutTable(read));
    EXPECT_EQ(Keys(read), (std::vector<quint32>{'A', 'B', 'C', 'Z'}));

    read = SampleShortCuts(2);
    RemoveSetting(section, QStringLiteral("ShortCut Counter"));
    // Without the counter, or with a counter stored as bytes, there is no table.
    EXPECT_FALSE(LoadShortCutTable(read));
    PutSetting(section, QStringLiteral("ShortCut Counter"), Binary(QByteArray("\x02\0\0\0", 4)));
    EXPECT_FALSE(LoadShortCutTable(read));
    PutSetting(section, QStringLiteral("ShortCut Counter"), Number(3));
    g_bFirstRun = true;
    // A first run refuses even a good table and leaves the caller's two shortcuts.
    EXPECT_FALSE(LoadShortCutTable(read));
    EXPECT_EQ(read.size(), 2u);

    // Through the document's settings object the manager keeps its defaults when nothing is stored.
    g_bFirstRun = false;
    RemoveSetting(section, QStringLiteral("ShortCut Counter"));
    CShortCutManager manager;
    CRegistryDocumentSettings settings;
    // Through the settings object, the manager keeps its default table when nothing is stored.
    EXPECT_FALSE(settings.LoadShortCutTable(manager));
    EXPECT_EQ(manager.CurrentTable().size(), manager.DefaultTable().size());
}

// A settings file of another program, or a damaged one: records of the wrong type or size only.
TEST_F(SettingsSectionsTest, AStoredTableOfUnusableRecordsIsNeitherUsedNorWrittenOver)
{
    const QString section = Path(kShortCutTableSection);
    // Records of the wrong type or size: a number, text, and 19 bytes.
    const CSettingsValue records[] = {Number(1), CSettingsValue::String(QStringLiteral("Ctrl+N")),
                                      Binary(QByteArray(19, '\1'))};
    PutSetting(section, QStringLiteral("ShortCut Counter"), Number(3));
    for (int i = 0; i < 3; ++i)
        PutSetting(section, QStringLiteral("ShortCut_%1").arg(i), records[i]);
    // True only when all three records and the counter are still as planted.
    const auto storedRecordsAreThere = [&] {
        for (int i = 0; i < 3; ++i) {
            CSettingsValue value;
            if (!GetSetting(section, QStringLiteral("ShortCut_%1").arg(i), value) || !(value == records[i]))
                return false;
        }
        CSettingsValue counter;
        return GetSetting(section, QStringLiteral("ShortCut Counter"), counter) && counter == Number(3);
    };
    ReopenSettingsStore();

    // A run that leaves the keys alone: the defaults serve, and the records stay for whoever can read them.
    {
        CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
        const CShortCutManager& manager = *doc.GetShortCutManager();
        ASSERT_EQ(manager.CurrentTable().size(), manager.DefaultTable().size()) << "the defaults stand in";
        for (std::size_t i = 0; i < manager.DefaultTable().size(); ++i)
            EXPECT_EQ(*manager.CurrentTable()[i], *manager.DefaultTable()[i]);
    }
    ReopenSettingsStore();
    EXPECT_TRUE(storedRecordsAreThere()) << "a table that was never read is not written back at exit";

    // A run in which the user changes the keys: that table is the user's and is kept.
    {
        CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
        // Setting a table makes it the user's, which is saved at the end of the run over the
        // unusable records.
        doc.GetShortCutManager()->SetCurrentTable(SampleShortCuts(2));
    }
    ReopenSettingsStore();
    ShortCutArray read;
    ASSERT_TRUE(LoadShortCutTable(read));
    EXPECT_EQ(Keys(read), (std::vector<quint32>{'A', 'B'}));

    // A counter of 0 is still an empty table, not the defaults.
    SaveShortCutTable({});
    ReopenSettingsStore();
    // A counter of 0 gives an empty table, not the default one.
    CStrovanderDoc emptied(std::make_shared<CRegistryDocumentSettings>());
    EXPECT_TRUE(emptied.GetShortCutManager()->CurrentTable().empty());
}

// Settings of a run after the first that give no table this editor can read: a counter that is no
// number or is missing, or no section at all (a file cut before it). The defaults stand in for the
// run, the user is told once, and what the settings hold stays until the user changes the keys.
TEST_F(SettingsSectionsTest, SettingsThatGiveNoTableAreToldAndKeptUntilTheUserChangesTheKeys)
{
    const QString section = Path(kShortCutTableSection);
    const QString counter = QStringLiteral("ShortCut Counter");
    const struct
    {
        const char* what;
        std::function<void()> store; // what the settings hold
        const char* reason;          // in the notice
    } cases[] = {
        {"a counter that is text",
         [&] {
             SaveShortCutTable(SampleShortCuts(3));
             PutSetting(section, counter, CSettingsValue::String(QStringLiteral("3")));
         },
         "\"ShortCut Counter\" is not a number"},
        {"a counter of bytes", [&] {
             SaveShortCutTable(SampleShortCuts(3));
             PutSetting(section, counter, Binary(QByteArray("\x03\0\0\0", 4)));
         },
         "\"ShortCut Counter\" is not a number"},
        {"records without a counter", [&] {
             SaveShortCutTable(SampleShortCuts(3));
             RemoveSetting(section, counter);
         },
         "no \"ShortCut Counter\""},
        {"settings cut before the table", [&] { PutSetting(Path(kDocumentSection), QStringLiteral("UndoRedo Depth"), Number(50)); },
         "no section \"ShortCutTable\""},
    };
    // Every value of the section as stored, in order; empty when there is no section.
    const auto storedSection = [&] {
        std::vector<std::pair<QString, CSettingsValue>> values;
        CSettingsKey key;
        if (key.Open(CSettingsKey::CurrentUser(), section) != SettingsResult::Ok)
            return values;
        QString name;
        CSettingsValue value;
        for (int i = 0; key.EnumValue(i, name, &value) == SettingsResult::Ok; ++i)
            values.emplace_back(name, value);
        return values;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on an empty store, since the cases share the section.
        ResetSettingsStore();
        c.store();
        ReopenSettingsStore();
        const auto before = storedSection();
        {
            CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
            const CShortCutManager& manager = *doc.GetShortCutManager();
            ASSERT_EQ(manager.CurrentTable().size(), manager.DefaultTable().size()) << "the defaults stand in";
            // TakeNotices hands over the notices gathered while the document loaded.
            const QStringList notices = CSettingsStore::Instance()->TakeNotices();
            ASSERT_EQ(notices.size(), 1) << "the user is told once";
            EXPECT_TRUE(notices.front().startsWith(QStringLiteral("The shortcut table in the settings file %1 could not be read (")
                                                       .arg(CSettingsStore::Instance()->FilePath())))
                << notices.front().toStdString();
            EXPECT_TRUE(notices.front().contains(QLatin1String(c.reason))) << notices.front().toStdString();
        }
        ReopenSettingsStore();
        EXPECT_EQ(storedSection(), before) << "the defaults are not written over what the settings hold";
        // Nothing further is noticed once the document is gone and the store is reopened.
        EXPECT_TRUE(CSettingsStore::Instance()->TakeNotices().isEmpty());

        {
            CStrovanderDoc doc(std::make_shared<CRegistryDocumentSettings>());
            // Changing the keys makes the table the user's, and it replaces what the settings
            // held.
            doc.GetShortCutManager()->SetCurrentTable(SampleShortCuts(2));
        }
        ReopenSettingsStore();
        ShortCutArray read;
        ASSERT_TRUE(LoadShortCutTable(read)) << "the table the user made is the one kept";
        EXPECT_EQ(Keys(read), (std::vector<quint32>{'A', 'B'}));
    }
}

// ---------------------------------------------------------------- "DockState" and "FrameWindow"

TEST_F(SettingsSectionsTest, DockStateRoundTripAndDamage)
{
    const QString name = QString::fromLatin1(kProjectViewerDockState);
    // The state given before a load with no section shows that the call leaves it alone.
    CDockPlateState state(CDockPlateState::kHidden, 1, 2, 3, 4);
    EXPECT_FALSE(LoadDockState(name, state)); // no section
    EXPECT_EQ(state, CDockPlateState(CDockPlateState::kHidden, 1, 2, 3, 4));

    SaveDockState(CDockPlateState(CDockPlateState::kFloating, -100, 50, 700, 250), name);
    ReopenSettingsStore();
    EXPECT_TRUE(LoadDockState(name, state));
    EXPECT_EQ(state, CDockPlateState(CDockPlateState::kFloating, -100, 50, 700, 250));

    // With the section there, an unreadable record is true and keeps what the caller had.
    const QByteArray good = QByteArray("\x01\0\0\0\x0a\0\0\0\x0a\0\0\0\x14\0\0\0\x14\0\0\0", 20);
    // The good form is five 32-bit values; the damaged ones are a byte short, a byte over, a
    // number, and a first field of 5.
    const CSettingsValue damaged[] = {Binary(good.left(19)), Binary(good + 'x'), Number(1),
                                      Binary(QByteArray("\x05\0\0\0", 4) + good.mid(4))};
    for (const CSettingsValue& value : damaged) {
        PutSetting(Path(kDockStateSection), name, value);
        EXPECT_TRUE(LoadDockState(name, state));
        EXPECT_EQ(state, CDockPlateState(CDockPlateState::kFloating, -100, 50, 700, 250));
    }
    // A name the present section does not hold also answers true.
    EXPECT_TRUE(LoadDockState(QStringLiteral("Another Bar"), state));
}

TEST_F(SettingsSectionsTest, FrameWindowRectIsTakenOnlyWhenItFitsTheWorkArea)
{
    // Set to -1 so a refused load that wrote them would show.
    int x = -1, y = -1, width = -1, height = -1;
    EXPECT_FALSE(LoadFrameWindowRect(x, y, width, height, 1920, 1080)); // no section
    // Saved as left, top, right, bottom, read back as x, y, width, height: 810 - 10 = 800 and 620
    // - 20 = 600.
    SaveFrameWindowRect(10, 20, 810, 620);
    ReopenSettingsStore();
    ASSERT_TRUE(LoadFrameWindowRect(x, y, width, height, 1920, 1080));
    EXPECT_EQ(QRect(x, y, width, height), QRect(10, 20, 800, 600));
    // A first run refuses the stored rectangle.
    g_bFirstRun = true;
    EXPECT_FALSE(LoadFrameWindowRect(x, y, width, height, 1920, 1080));
    g_bFirstRun = false;

    const struct
    {
        int left, top, right, bottom;
        bool accepted;
    } cases[] = {
        {0, 0, 1920, 1080, true},
        {-8, 0, 800, 600, false}, // partly off the screen
        {0, -1, 800, 600, false},
        {0, 0, 1921, 600, false}, // wider than the work area
        {0, 0, 800, 1081, false},
        {500, 500, 100, 100, false}, // inside out
        {100, 100, 100, 400, false}, // no width
        {0, 0, 0, 0, false},
        {0x7FFFFFFF, 0, 0x7FFFFFFF, 10, false},
        {0, 0, 0x7FFFFFFF, 10, false},
    };
    for (const auto& c : cases) {
        SaveFrameWindowRect(c.left, c.top, c.right, c.bottom);
        x = y = width = height = -1;
        EXPECT_EQ(LoadFrameWindowRect(x, y, width, height, 1920, 1080), c.accepted) << c.left << "," << c.right;
        if (!c.accepted) {
            // A refused rectangle leaves the out values untouched, shown here by the width.
            EXPECT_EQ(width, -1);
        }
    }
    // Fifteen bytes, shorter than the rectangle's form.
    PutSetting(Path(kFrameWindowSection), QStringLiteral("Frame Window Rect"), Binary(QByteArray(15, '\0')));
    EXPECT_FALSE(LoadFrameWindowRect(x, y, width, height, 1920, 1080));
}

// ---------------------------------------------------------------- "ClipCollectionBar Settings"

ClipCollectionBarSettings SampleBarSettings()
{
    // The widths of -1 are stored as 0xFFFFFFFF; the tree list includes an empty path and has one
    // expansion per path.
    ClipCollectionBarSettings s;
    s.dockState = CDockPlateState::kFloating;
    s.topLeftPos = QPoint(-20, 300);
    s.vrtSZ = QSize(310, 600);
    s.hrzSZ = QSize(900, 220);
    s.floatSZ = QSize(640, 480);
    s.treePaneCheck = 0;
    s.fileViewerPaneCheck = 0;
    s.clipColPaneCheck = 1;
    s.treePaneWidth = -1;
    s.fileViewerPaneWidth = -1;
    s.clipColPaneWidth = 420;
    s.treeDirPaths = {QStringLiteral("/media/a"), QString(), QString::fromUtf8("/média/b")};
    s.treeDirExpansions = {1, 0, 0};
    return s;
}

TEST_F(SettingsSectionsTest, ClipCollectionBarSettingsRoundTrip)
{
    // With no section every field takes its default.
    EXPECT_EQ(LoadClipCollectionBarSettings(), ClipCollectionBarSettings()); // no section: every default
    const ClipCollectionBarSettings written = SampleBarSettings();
    SaveClipCollectionBarSettings(written);
    ReopenSettingsStore();
    EXPECT_EQ(LoadClipCollectionBarSettings(), written);
    CSettingsValue number;
    ASSERT_TRUE(GetSetting(Path(kClipCollectionBarSection), QStringLiteral("Tree Dirs Number"), number));
    EXPECT_EQ(number, Number(3));
    ASSERT_TRUE(GetSetting(Path(kClipCollectionBarSection), QStringLiteral("FileViewerPaneWidth"), number));
    EXPECT_EQ(number, Number(0xFFFFFFFF));

    // Tree lists far beyond a 4 KiB record come back whole.
    ClipCollectionBarSettings many;
    // 2000 paths make the list far larger than 4 KiB.
    for (int i = 0; i < 2000; ++i) {
        many.treeDirPaths.append(QStringLiteral("/some/rather/deep/tree/directory/%1").arg(i));
        many.treeDirExpansions.push_back(quint32(i % 2));
    }
    SaveClipCollectionBarSettings(many);
    ReopenSettingsStore();
    EXPECT_EQ(LoadClipCollectionBarSettings(), many);
}

TEST_F(SettingsSectionsTest, TreeDirsFromTheDocumentsRecords)
{
    std::vector<std::unique_ptr<CTreeNodeInfo>> dirs;
    dirs.push_back(std::make_unique<CTreeNodeInfo>(QStringLiteral("/a"), CTreeNodeInfo::kPlainImage, 1));
    // A null entry gives an empty path and an expansion of 0.
    dirs.push_back(nullptr);
    ClipCollectionBarSettings s;
    s.SetTreeDirs(dirs);
    EXPECT_EQ(s.treeDirPaths, QStringList({QStringLiteral("/a"), QString()}));
    EXPECT_EQ(s.treeDirExpansions, (std::vector<quint32>{1, 0}));
}

// The six pane values go together: one missing or unusable gives all six defaults.
TEST_F(SettingsSectionsTest, ClipCollectionBarPaneValuesAreTakenTogether)
{
    const QString section = Path(kClipCollectionBarSection);
    // A check of 2 or 0xFFFFFFFF, or one stored as bytes, is refused; a width of -2 or 100000 is
    // refused while the sample stores -1; a ClipColPaneCheck of 0 with the sample's other two
    // checks at 0 would show no pane.
    const struct
    {
        const char* name;
        std::optional<CSettingsValue> value;
    } cases[] = {
        {"TreePaneWidth", std::nullopt},
        {"ClipColPaneCheck", std::nullopt},
        {"FileViewerPaneCheck", Number(2)},
        {"TreePaneWidth", Number(0xFFFFFFFE)}, // -2
        {"ClipColPaneWidth", Number(100000)},
        {"TreePaneCheck", Binary(QByteArray("\x01\0\0\0", 4))},
        {"TreePaneCheck", Number(0xFFFFFFFF)},
        {"ClipColPaneCheck", Number(0)}, // with the other two hidden, nothing would be shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A full sample is saved each round so only the one value below is spoiled.
        SaveClipCollectionBarSettings(SampleBarSettings());
        if (c.value)
            PutSetting(section, QString::fromLatin1(c.name), *c.value);
        else
            RemoveSetting(section, QString::fromLatin1(c.name));
        const ClipCollectionBarSettings read = LoadClipCollectionBarSettings();
        const ClipCollectionBarSettings defaults;
        EXPECT_EQ(read.treePaneCheck, defaults.treePaneCheck);
        EXPECT_EQ(read.fileViewerPaneCheck, defaults.fileViewerPaneCheck);
        EXPECT_EQ(read.clipColPaneCheck, defaults.clipColPaneCheck);
        EXPECT_EQ(read.treePaneWidth, defaults.treePaneWidth);
        EXPECT_EQ(read.fileViewerPaneWidth, defaults.fileViewerPaneWidth);
        EXPECT_EQ(read.clipColPaneWidth, defaults.clipColPaneWidth);
        EXPECT_EQ(read.hrzSZ, SampleBarSettings().hrzSZ); // the other values stay as stored
    }
}

TEST_F(SettingsSectionsTest, DamagedClipCollectionBarValuesGiveTheirDefaults)
{
    const QString section = Path(kClipCollectionBarSection);
    SaveClipCollectionBarSettings(SampleBarSettings());
    // Spoils four values: a dock state of 3, a point of three numbers, a size whose first number
    // is 0xFFFFFFFF, and a size stored as a number.
    PutSetting(section, QStringLiteral("Dock State"), Number(3));
    PutSetting(section, QStringLiteral("TopLeft Pos"), Binary(NumberList({1, 2, 3})));
    PutSetting(section, QStringLiteral("VrtSZ"), Binary(NumberList({0xFFFFFFFF, 100})));
    PutSetting(section, QStringLiteral("FloatSZ"), Number(300));
    ClipCollectionBarSettings read = LoadClipCollectionBarSettings();
    const ClipCollectionBarSettings defaults;
    EXPECT_EQ(read.dockState, defaults.dockState);
    EXPECT_EQ(read.topLeftPos, defaults.topLeftPos);
    EXPECT_EQ(read.vrtSZ, defaults.vrtSZ);
    EXPECT_EQ(read.floatSZ, defaults.floatSZ);
    // A value that is not spoiled keeps what was stored.
    EXPECT_EQ(read.hrzSZ, SampleBarSettings().hrzSZ);

    // Tree lists: a damaged one empties both; unequal lengths give the entries both hold.
    PutSetting(section, QStringLiteral("TreeDir Expansions"), Binary(NumberList({1, 0, 0}).chopped(2)));
    read = LoadClipCollectionBarSettings();
    EXPECT_TRUE(read.treeDirPaths.isEmpty());
    EXPECT_TRUE(read.treeDirExpansions.empty());
    // Two expansions against three paths give the first two entries of each.
    PutSetting(section, QStringLiteral("TreeDir Expansions"), Binary(NumberList({1, 1})));
    read = LoadClipCollectionBarSettings();
    EXPECT_EQ(read.treeDirPaths, QStringList({QStringLiteral("/media/a"), QString()}));
    EXPECT_EQ(read.treeDirExpansions, (std::vector<quint32>{1, 1}));
    // A count of 0 gives no tree directories.
    PutSetting(section, QStringLiteral("Tree Dirs Number"), Number(0));
    read = LoadClipCollectionBarSettings();
    EXPECT_TRUE(read.treeDirPaths.isEmpty());
}

// ---------------------------------------------------------------- recent files

TEST_F(SettingsSectionsTest, RecentFileListKeepsFourEntries)
{
    EXPECT_TRUE(LoadRecentFileList().isEmpty());
    // The empty entry is dropped and only the first four of the five others are kept.
    SaveRecentFileList({"/p/1.svl", "/p/2.svl", "", "/p/3.svl", "/p/4.svl", "/p/5.svl"});
    ReopenSettingsStore();
    EXPECT_EQ(LoadRecentFileList(), QStringList({"/p/1.svl", "/p/2.svl", "/p/3.svl", "/p/4.svl"}));
    SaveRecentFileList({"/p/9.svl"});
    // Saving one entry leaves none of the older ones to read.
    EXPECT_EQ(LoadRecentFileList(), QStringList({"/p/9.svl"}));
    PutSetting(QString::fromLatin1(kRecentFileListKeyPath), QStringLiteral("File2"), Number(5));
    // An entry stored as a number is ignored.
    EXPECT_EQ(LoadRecentFileList(), QStringList({"/p/9.svl"}));
    // The list lives in the editor's branch beside the settings key, whose absence still means a first run.
    EXPECT_TRUE(DetectFirstRun());
}

TEST_F(SettingsSectionsTest, FirstRunIsTheAbsenceOfTheSettingsKey)
{
    // The fixture emptied the store, so the settings key is absent and this is a first run.
    EXPECT_TRUE(DetectFirstRun());
    EXPECT_TRUE(g_bFirstRun);
    CSettingsValue value;
    // DetectFirstRun only looks; it does not create the key.
    EXPECT_FALSE(GetSetting(QString::fromLatin1(kSettingsKeyPath), QStringLiteral("x"), value));
    SaveFrameWindowRect(0, 0, 10, 10); // any saver creates it
    EXPECT_FALSE(DetectFirstRun());
    EXPECT_FALSE(g_bFirstRun);
}

// ---------------------------------------------------------------- damaged stores

// Every loader meets many truncated and mutated forms of its values: it must neither crash, hang,
// leak nor read past the bytes (the sanitizers watch), and what it gives must stay usable.
TEST_F(SettingsSectionsTest, LoadersSurviveDamagedValues)
{
    {
        // Saves every section first, so each target value below exists to be spoiled.
        CStrovanderDoc doc;
        SetNonDefaultDocumentSettings(doc);
        SaveDocumentSettings(doc);
    }
    SaveFrameParams();
    SaveTracksArray(SampleTracks());
    const QString dir = Dir(QStringLiteral("fav"));
    std::vector<std::unique_ptr<CFvrDirObject>> favourites;
    for (int i = 0; i < 3; ++i)
        favourites.push_back(std::make_unique<CFvrDirObject>(dir, QStringLiteral("F%1").arg(i), i));
    SaveFavouriteDirs(favourites);
    SaveShortCutTable(SampleShortCuts(4));
    SaveDockState(CDockPlateState(1, 0, 0, 100, 100), QString::fromLatin1(kProjectViewerDockState));
    SaveFrameWindowRect(0, 0, 800, 600);
    SaveClipCollectionBarSettings(SampleBarSettings());

    struct Target
    {
        const char* section;
        const char* name;
    };
    // Values from each section, among them counts, lists, single records and numbers.
    const Target targets[] = {
        {kTracksArraySection, "Track_2"},          {kTracksArraySection, "Track Array Count"},
        {kFavouriteDirsSection, "FvrDir Names"},   {kFavouriteDirsSection, "FvrDir Paths"},
        {kFavouriteDirsSection, "FvrDir Filter Indexes"}, {kFavouriteDirsSection, "Favourite Dir Number"},
        {kShortCutTableSection, "ShortCut_1"},     {kShortCutTableSection, "ShortCut Counter"},
        {kDockStateSection, kProjectViewerDockState}, {kFrameWindowSection, "Frame Window Rect"},
        {kDocumentSection, "SelColorAV"},          {kDocumentSection, "Work Area Stop"},
        {kDocumentSection, "UndoRedo Depth"},      {kFrameParamsSection, "Frame Delta"},
        {kClipCollectionBarSection, "TopLeft Pos"}, {kClipCollectionBarSection, "HrzSZ"},
        {kClipCollectionBarSection, "TreeDir Paths"}, {kClipCollectionBarSection, "TreeDir Expansions"},
        {kClipCollectionBarSection, "Tree Dirs Number"},
    };
    // Runs every loader and checks what each gives stays usable: a positive width and a delta of
    // at least 1, a non-empty visible range, an undo depth of 1 to 100, known track kinds, valid
    // shortcuts and dock state, and tree lists of equal length.
    auto runLoaders = [] {
        SetDefaultVideoStandard();
        LoadFrameParams();
        EXPECT_GT(g_nFrameWidth, 0);
        EXPECT_GE(g_dFrameDelta, 1.0);
        CStrovanderDoc doc;
        LoadDocumentSettings(doc);
        EXPECT_LT(doc.m_state.GetVisibleStart(), doc.m_state.GetVisibleStop());
        EXPECT_GT(doc.m_dProjectSize, 0.0);
        EXPECT_TRUE(doc.GetUndoDepth() >= 1 && doc.GetUndoDepth() <= 100);
        std::vector<std::unique_ptr<CTrack>> tracks;
        LoadTracksArray(tracks);
        for (const auto& track : tracks)
            EXPECT_TRUE(CTrack::IsValidKind(track->GetKind()));
        std::vector<std::unique_ptr<CFvrDirObject>> favourites;
        LoadFavouriteDirs(favourites);
        EXPECT_LE(favourites.size(), 3u);
        ShortCutArray table;
        LoadShortCutTable(table);
        for (const auto& shortCut : table)
            EXPECT_TRUE(shortCut->IsValid());
        CDockPlateState state;
        LoadDockState(QString::fromLatin1(kProjectViewerDockState), state);
        EXPECT_TRUE(state.IsValid());
        int x = 0, y = 0, w = 0, h = 0;
        if (LoadFrameWindowRect(x, y, w, h, 1920, 1080)) {
            EXPECT_TRUE(w > 0 && h > 0);
        }
        const ClipCollectionBarSettings bar = LoadClipCollectionBarSettings();
        EXPECT_EQ(bar.treeDirPaths.size(), qsizetype(bar.treeDirExpansions.size()));
    };

    // Keeping a key open holds the changes in memory: the loop does not write the file each time.
    CSettingsKey holder;
    ASSERT_EQ(holder.Open(CSettingsKey::CurrentUser(), QString::fromLatin1(kSettingsKeyPath)), SettingsResult::Ok);
    // A fixed seed gives every run the same mutated values, so a failure repeats.
    std::mt19937 random(20240611);
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        const QString section = Path(target.section);
        const QString name = QString::fromLatin1(target.name);
        CSettingsValue original;
        ASSERT_TRUE(GetSetting(section, name, original));
        // A value that is not bytes is turned into its raw bytes, so the damaged forms below start
        // from its own content and are stored back as bytes.
        const QByteArray bytes = original.Type() == SettingsType::Binary ? original.ToBinary() : original.RawBytes();
        // Every prefix shorter than the value is tried.
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            PutSetting(section, name, Binary(bytes.left(length)));
            runLoaders();
        }
        for (int round = 0; round < 80; ++round) {
            QByteArray mutated = bytes;
            // One to four changes per round: a random byte, a byte set to 0xFF, up to five 0xFF
            // bytes inserted, or one to three bytes removed; removals can empty the value, which
            // ends the changes.
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes && !mutated.isEmpty(); ++i) {
                const qsizetype at = qsizetype(random() % quint32(mutated.size()));
                switch (random() % 4) {
                case 0: mutated[at] = char(random()); break;
                case 1: mutated[at] = char(0xFF); break;
                case 2: mutated.insert(at, QByteArray(int(random() % 6), char(0xFF))); break;
                default: mutated.remove(at, 1 + qsizetype(random() % 3)); break;
                }
            }
            PutSetting(section, name, Binary(mutated));
            runLoaders();
            // Shifting right by 0 to 31 bits gives numbers of every size, stored in the store's
            // number type in place of the value.
            PutSetting(section, name, Number(quint32(random()) >> (random() % 32)));
            runLoaders();
        }
        // The original is put back so each target is the only value spoiled while it is tested.
        PutSetting(section, name, original);
    }
}

} // namespace
