// The Appearance page's values: the two thumbnail modes read from "Snapshots Type" and written back.
#include "tests/model/ModelFakes.h"
#include "tests/support/SettingsFixture.h"

#include "model/document/AppearancePageModel.h"
#include "model/document/RegistryDocumentSettings.h"
#include "model/document/StrovanderDoc.h"
#include "model/settings/SettingsSections.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class AppearancePageModelTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the picture override exists before the document
    // is constructed.
    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|")};
    CStrovanderDoc doc;
};

TEST_F(AppearancePageModelTest, FillTakesTheLowestModeOfEachHalf)
{
    struct Case
    {
        const char* name;
        quint16 type;
        int movie, still;
    };
    // Snapshots Type keeps the movie modes in the low byte and the still modes in the high byte,
    // one bit per mode; Fill takes the lowest set bit of each, or 0 when none is set. For 0x30A
    // the low byte 0x0A has bits 1 and 3, giving movie mode 1, and the high byte 0x03 has bit 0,
    // giving still mode 0.
    const Case cases[] = {
        {"the default: every movie frame, every still frame", 0x204, 2, 1},
        {"nothing drawn", 0x101, 0, 0},
        {"clip edges", 0x102, 1, 0},
        {"several bits: the lowest wins", 0x30A, 1, 0},
        {"no bit at all gives mode 0", 0x000, 0, 0},
        {"no still bit", 0x004, 2, 0},
        {"no movie bit", 0x200, 0, 1},
        {"a bit beyond the offered modes", 0x180, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nSnapshotsType = c.type;
        CAppearancePageModel page;
        page.Fill(doc);
        EXPECT_EQ(page.m_nMovieMode, c.movie);
        EXPECT_EQ(page.m_nStillMode, c.still);
    }
}

TEST_F(AppearancePageModelTest, ApplyWritesOneBitPerHalf)
{
    struct Case
    {
        const char* name;
        int movie, still;
        quint16 type;
        bool modified;
    };
    // Apply writes bit 1 << mode into each byte, so movie 1 and still 1 give 0x02 | 0x200 = 0x202,
    // and a mode outside the offered bits is written as mode 0. Only a changed value marks the
    // document modified, while a repaint is requested with 30 every time.
    const Case cases[] = {
        {"the default again", 2, 1, 0x204, false},
        {"nothing drawn", 0, 0, 0x101, true},
        {"clip edges, every still frame", 1, 1, 0x202, true},
        {"a mode without a bit of its own draws nothing", 9, -1, 0x101, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the default value with the flag cleared, so the flag shows whether
        // this Apply changed anything.
        doc.m_nSnapshotsType = 0x204;
        doc.SetModifiedFlag(false);
        QSignalSpy repaints(&doc, &CStrovanderDoc::repaintRequested);
        CAppearancePageModel page;
        page.m_nMovieMode = c.movie;
        page.m_nStillMode = c.still;
        page.Apply(doc);
        EXPECT_EQ(doc.m_nSnapshotsType, c.type);
        EXPECT_EQ(doc.IsModified(), c.modified);
        ASSERT_EQ(repaints.count(), 1);
        EXPECT_EQ(repaints.at(0).at(0).toInt(), 30);
    }
}

TEST_F(AppearancePageModelTest, AppliedModesAreStoredForTheNextRun)
{
    ResetSettingsStore();
    g_bFirstRun = false;
    {
        // The document is destroyed at the end of the block, which writes its settings; reopening
        // the store then lets a new document read movie 1 and still 0 back as 0x102.
        CStrovanderDoc stored(std::make_shared<CRegistryDocumentSettings>());
        CAppearancePageModel page;
        page.m_nMovieMode = 1;
        page.m_nStillMode = 0;
        page.Apply(stored);
    }
    ReopenSettingsStore();
    CStrovanderDoc next(std::make_shared<CRegistryDocumentSettings>());
    EXPECT_EQ(next.m_nSnapshotsType, 0x102);
    // The store is reset again so later tests start without these values.
    ResetSettingsStore();
}

} // namespace
