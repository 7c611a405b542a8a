/*
 * Tests the small pane and project helpers against fakes: repainting views by code, compacting
 * paths, filter extensions, file time texts, step counts, readouts, scroll bars, mark tool tips
 * and a few computations. A fixture puts four repaint counters and a document into the global view
 * registry for each test, and Repainted() turns those counters into the set of pane codes that
 * were repainted. Some tests also change registry slots or globals, such as the movie frame size,
 * and put back what later code relies on.
 */
#include "tests/model/ModelFakes.h"

#include "model/panes/ActiveSelection.h"
#include "model/panes/ClipListRefresh.h"
#include "model/panes/CommandMenuText.h"
#include "model/panes/CompactPath.h"
#include "model/panes/FileTexts.h"
#include "model/panes/FilterExtensions.h"
#include "model/panes/MovieFrameSize.h"
#include "model/panes/PaneTimers.h"
#include "model/panes/Readouts.h"
#include "model/panes/ScrollHelpers.h"
#include "model/panes/ShellIcons.h"
#include "model/panes/ViewRegistry.h"
#include "model/project/Src.h"
#include "model/project/ThumbnailSteps.h"
#include "model/project/TimeBase.h"
#include "model/project/UMark.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QTemporaryFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <set>

namespace {

// The four panes registered as counters, and the active document, for the test's lifetime.
// Qt's own text of the instant's fields in UTC, as the file dates read.
QString QtUtcText(const QDateTime& time)
{
    // Converting to UTC first makes the text the same for one instant whatever zone the QDateTime
    // was built in. The two formats joined give "dd/MM/yyyy HH:mm:ss", and any fraction of a
    // second is dropped.
    const QDateTime utc = time.toTimeZone(QTimeZone::utc());
    return utc.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + utc.toString(QStringLiteral("HH:mm:ss"));
}

// The write time stat() gives for a file last written at that instant.
timespec WriteTimeOf(const QDateTime& time)
{
    const qint64 msecs = time.toMSecsSinceEpoch();
    // Splits milliseconds into whole seconds rounded toward minus infinity, so the nanosecond part
    // is never negative. For example, -1500 ms gives -((1500 + 999) / 1000) = -2 seconds and then
    // (-1500 + 2000) * 1,000,000 = 500,000,000 ns, while -1000 ms gives exactly -1 second and 0
    // ns.
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    return timespec{std::time_t(seconds), long(msecs - seconds * 1000) * 1'000'000};
}

class HelpersTest : public ::testing::Test
{
protected:
    // Members start in declaration order, so the document and the counters exist before the
    // registrations point slots at them. Because the registrations are declared last, they end
    // first, before the objects they name.
    HelpersTest()
        : m_tracks(registry().tracksView, &tracksView), m_overview(registry().overview, &overview),
          m_ruler(registry().ruler, &ruler), m_headers(registry().trackHeaders, &headers),
          m_doc(registry().activeDoc, &doc)
    {
    }
    // Every test shares this one registry, so each registration a test makes must end, and each
    // slot it changes must be put back, before the next test runs.
    static CViewRegistry& registry() { return CViewRegistry::Instance(); }
    // Each counter that was repainted at least once adds its pane's code, so the result can be
    // compared with the plain sets of numbers the tests expect.
    std::set<int> Repainted() const
    {
        std::set<int> panes;
        if (tracksView.count)
            panes.insert(kPaneTracksView);
        if (overview.count)
            panes.insert(kPaneOverview);
        if (ruler.count)
            panes.insert(kPaneRuler);
        if (headers.count)
            panes.insert(kPaneTrackHeaders);
        return panes;
    }
    // Called between steps so that Repainted() reports only what the next call did.
    void ResetCounts() { tracksView.count = overview.count = ruler.count = headers.count = 0; }

    // The filter text held here is what GetFilterExtensions(2) turns into the single extension
    // "bmp" further down.
    CPictavelOverride pictures{QStringLiteral("Bitmaps(*.bmp)|*.bmp|")};
    CStrovanderDoc doc;
    CRepaintCounter tracksView, overview, ruler, headers;

private:
    CScopedRegistration<IRepaintable> m_tracks, m_overview, m_ruler, m_headers;
    CScopedRegistration<CStrovanderDoc> m_doc;
};

TEST_F(HelpersTest, InvalidateViewsActsOnlyOnItsExactCodes)
{
    // These are the only codes that repaint anything, each with the panes it reaches. Every other
    // code from -2 to 40 must repaint nothing, including 8, 10 and 16, so a code is not read as a
    // free mix of pane bits.
    const std::map<int, std::set<int>> acting = {
        {2, {2}}, {4, {4}}, {6, {2, 4}}, {12, {4, 8}}, {14, {2, 4, 8}}, {18, {2, 16}}, {30, {2, 4, 8, 16}},
    };
    for (int code = -2; code <= 40; ++code) {
        ResetCounts();
        InvalidateViews(code);
        const auto found = acting.find(code);
        EXPECT_EQ(Repainted(), found == acting.end() ? std::set<int>{} : found->second) << code;
        // Each pane is repainted at most once per call.
        for (const CRepaintCounter* pane : {&tracksView, &overview, &ruler, &headers})
            EXPECT_LE(pane->count, 1) << code;
    }
}

TEST_F(HelpersTest, InvalidateViewsSkipsPanesThatDoNotExist)
{
    // With the ruler's slot empty, code 30 still reaches the other three panes and skips the
    // missing one.
    registry().ruler = nullptr;
    InvalidateViews(30);
    EXPECT_EQ(Repainted(), (std::set<int>{2, 4, 16}));
}

TEST_F(HelpersTest, ARegistrationEndsOnlyItsOwnSlot)
{
    CRepaintCounter later;
    {
        CScopedRegistration<IRepaintable> first(registry().overview, &overview);
        // The slot now holds another pane, so when first ends it must leave the slot alone rather
        // than clear it.
        registry().overview = &later; // a newer pane took the role
    }
    EXPECT_EQ(registry().overview, &later);
    // Puts back the fixture's own pointer so that its registration finds the slot as it set it
    // when the test ends.
    registry().overview = &overview;
}

TEST_F(HelpersTest, CompactPathShortensStepByStep)
{
    // Each character measures one unit, so every width below is a character count. The full path
    // is 23 characters, so 40 fits, while 22 needs "C:\...a\clips\film.avi", which is 3 + 3 + 16 =
    // 22.
    const auto oneEach = [](const QString& text) { return static_cast<int>(text.size()); };
    // In the first group the head stays while it fits, and the text after it gives way to "..."
    // and loses characters from its front. After that the head goes ("...film.avi"), then the
    // "..." goes, and last the name itself is cut from its front. No result is wider than its
    // width.
    const struct { const char* path; int width; const char* result; } cases[] = {
        {"C:\\media\\clips\\film.avi", 40, "C:\\media\\clips\\film.avi"}, // fits whole
        {"C:\\media\\clips\\film.avi", 22, "C:\\...a\\clips\\film.avi"},   // four characters give way to "..."
        {"C:\\media\\clips\\film.avi", 21, "C:\\...clips\\film.avi"},     // then the tail loses characters
        {"C:\\media\\clips\\film.avi", 18, "C:\\...ps\\film.avi"},
        {"C:\\media\\clips\\film.avi", 15, "C:\\...film.avi"},
        {"C:\\media\\clips\\film.avi", 12, "...film.avi"},
        {"C:\\media\\clips\\film.avi", 9, "film.avi"},
        {"C:\\media\\clips\\film.avi", 5, ".avi"},                // cut from the front of the name
        {"C:\\media\\clips\\film.avi", 0, ""},
        {"\\\\server\\share\\film.avi", 21, "\\\\...\\share\\film.avi"}, // network head
        {"/home/user/film.avi", 18, "/.../user/film.avi"},            // native root
        {"/home/user/film.avi", 16, "/...er/film.avi"},
        {"/home/user/film.avi", 12, "...film.avi"},
        {"C:\\averyveryverylongname.avi", 10, ""},                  // no directory in the tail
    };
    // The last case has only the root before a name wider than the width, and it expects an empty
    // result rather than a name cut from its front.
    for (const auto& c : cases)
        EXPECT_EQ(CompactPath(QString::fromLatin1(c.path), c.width, oneEach), QString::fromLatin1(c.result))
            << c.path << " in " << c.width;
}

TEST_F(HelpersTest, CompactPathToWindowMeasuresInTheFont)
{
    // A real font gives glyph widths that are not known in advance, so only relations are checked.
    // At the path's own width the path comes back whole; at half that width the result is narrower
    // than the half and still ends with the file name.
    const QFontMetrics metrics{QFont()};
    const QString path = QStringLiteral("/home/user/projects/a-long-directory-name/film.avi");
    EXPECT_EQ(CompactPathToWindow(path, metrics.horizontalAdvance(path), metrics), path);
    const QString shortened = CompactPathToWindow(path, metrics.horizontalAdvance(path) / 2, metrics);
    EXPECT_LT(metrics.horizontalAdvance(shortened), metrics.horizontalAdvance(path) / 2);
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("film.avi")));
}

TEST_F(HelpersTest, FilterPatternsGiveTheirExtensions)
{
    // Patterns are split at semicolons, and each "*.ext" entry gives its extension. The empty
    // entry after a trailing semicolon and an entry such as "ab" without the "*." form give
    // nothing, while "*.*" gives "*".
    const struct { const char* pattern; QStringList extensions; } cases[] = {
        {"*.avi;*.wav", {"avi", "wav"}}, {"*.avi;*.wav;", {"avi", "wav"}}, {"*.*", {"*"}},
        {"*.avi;ab;*.x", {"avi", "x"}},  {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFilterPattern(QString::fromLatin1(c.pattern)), c.extensions) << c.pattern;

    // Starts non-empty to show that GetFilterExtensions replaces the list rather than adding to
    // it, and that it empties the list for an index with no filter.
    QStringList extensions{"stale"};
    GetFilterExtensions(2, extensions); // the picture loader's pair
    EXPECT_EQ(extensions, QStringList{"bmp"});
    GetFilterExtensions(3, extensions);
    EXPECT_EQ(extensions, QStringList{"*"});
    GetFilterExtensions(4, extensions); // no such filter
    EXPECT_TRUE(extensions.isEmpty());
}

TEST_F(HelpersTest, FileTimesReadTheSameAsQtFormatsTheirUtcFields)
{
    // The text written out by hand against Qt's own formatting of the same instant in UTC, for
    // times given in UTC, at an offset and in local time, at the edges of days, months and years.
    const QDateTime times[] = {
        QDateTime(QDate(2003, 3, 14), QTime(9, 5, 7), QTimeZone::utc()),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
        QDateTime(QDate(2000, 1, 1), QTime(0, 30), QTimeZone(5 * 3600 + 1800)),
        QDateTime(QDate(2024, 2, 29), QTime(22, 0), QTimeZone(-8 * 3600)),
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(1969, 12, 31), QTime(12, 1, 2), QTimeZone::utc()),
        QDateTime(QDate(2021, 6, 1), QTime(12, 0)),
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'123),
    };
    // The offsets carry the UTC fields across an edge. 00:30 at +5:30 on 1 January 2000 reads as
    // 31/12/1999 19:00:00, and 22:00 at -8 on the leap day reads as 01/03/2024 06:00:00. The 1969
    // time goes through the negative split in WriteTimeOf.
    for (const QDateTime& time : times) {
        // The trace names the instant in every failure message, since the loop gives the
        // expectation no other label.
        SCOPED_TRACE(time.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(FormatFileWriteTime(WriteTimeOf(time)), QtUtcText(time));
    }
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The 250 ms of the written time must not show: the expected text ends at 17:45:30.
    const QDateTime written(QDate(2011, 7, 9), QTime(17, 45, 30, 250), QTimeZone::utc());
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(GetFileModifiedText(QFileInfo(file.fileName())), QStringLiteral("09/07/2011 17:45:30"))
        << "the file's own time, in UTC";
}

TEST_F(HelpersTest, EveryWriteTimeThatStatGivesHasItsText)
{
    // Inside the range Qt can hold, the same text as Qt's own fields of the instant (a spread of
    // seconds over years 1 to 9999, around the epoch and the leap days).
    const std::int64_t kYear1 = -62135596800, kYear10000 = 253402300800;
    // The fixed seconds include the first second of year 1 and the last second before year 10000.
    // They also include both sides of 9,223,372,036, the last whole second whose count of
    // nanoseconds still fits in a signed 64-bit integer.
    std::vector<std::int64_t> seconds = {0, -1, 59, 86399, 86400, 951782400, 951868799, 4107542400,
                                         kYear1, kYear10000 - 1, 9223372036, 9223372037};
    // Each step is 7,777,790,122 seconds, about 246 years, and it shifts the time of day by 62,122
    // seconds. The seconds therefore land at varied hours across the whole span Qt can hold.
    for (std::int64_t s = kYear1; s < kYear10000; s += 7'777'777'777 + 12'345)
        seconds.push_back(s);
    for (const std::int64_t s : seconds) {
        SCOPED_TRACE(s);
        EXPECT_EQ(FormatFileWriteTime(timespec{std::time_t(s), 999'999'999}),
                  QtUtcText(QDateTime::fromSecsSinceEpoch(s, QTimeZone::utc())))
            << "the fields of the instant, the fraction of its second dropped";
    }
    // Past year 2262 (where 64 bits of nanoseconds end) and past 9999, up to the last second a
    // 64-bit time holds: the calendar repeats every 400 years (146,097 days), so a time and the
    // same time 400 years on read alike but for the year.
    const struct { const char* name; std::int64_t at; const char* text; } cases[] = {
        {"first second past 64-bit nanoseconds", 9223372037, "11/04/2262 23:47:17"},
        {"year 10000", kYear10000, "01/01/10000 00:00:00"},
        {"last second of a 64-bit time", std::numeric_limits<std::int64_t>::max(), "04/12/292277026596 15:30:07"},
        {"first second of a 64-bit time", std::numeric_limits<std::int64_t>::min(), "27/01/-292277022657 08:29:52"},
    };
    // Beyond Qt's years the text keeps the same fields. The year takes as many digits as it needs,
    // with a minus sign for a time before year 1.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileWriteTime(timespec{std::time_t(c.at), 0}), QString::fromLatin1(c.text)) << c.name;
    // This is 146,097 days of 86,400 seconds. For the second start value, adding it lands exactly
    // on the largest 64-bit time, so the sum never overflows.
    constexpr std::int64_t k400Years = 146097LL * 86400;
    for (const std::int64_t s : {std::int64_t(9223372037), std::numeric_limits<std::int64_t>::max() - k400Years}) {
        SCOPED_TRACE(s);
        const QString now = FormatFileWriteTime(timespec{std::time_t(s), 0});
        const QString later = FormatFileWriteTime(timespec{std::time_t(s + k400Years), 0});
        // "dd/MM/" takes the first six characters, so the year runs from index 6 to the space,
        // whatever its number of digits. Day, month and time must match, and the year must grow by
        // exactly 400.
        const qsizetype yearAt = 6, yearEnd = now.indexOf(u' ');
        EXPECT_EQ(now.left(yearAt), later.left(yearAt));
        EXPECT_EQ(now.mid(yearEnd), later.mid(later.indexOf(u' ')));
        EXPECT_EQ(now.mid(yearAt, yearEnd - yearAt).toLongLong() + 400,
                  later.mid(yearAt, later.indexOf(u' ') - yearAt).toLongLong());
    }
}

TEST_F(HelpersTest, FileTimesAndExtensions)
{
    const QDateTime time(QDate(2003, 3, 14), QTime(9, 5, 7), QTimeZone::utc());
    // This is the same instant as the first one in the list above, but its text is written out by
    // hand rather than taken from Qt.
    EXPECT_EQ(FormatFileWriteTime(WriteTimeOf(time)), QStringLiteral("14/03/2003 09:05:07"));
    // A file that cannot be read gives this fixed all-nines text instead of a date.
    EXPECT_EQ(GetFileModifiedText(QFileInfo(QStringLiteral("/no/such/file.avi"))), QStringLiteral("99/99/99 99:99:99"));
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The temporary file's own modification time, read through QFileInfo, must give the same UTC
    // text.
    EXPECT_EQ(GetFileModifiedText(QFileInfo(file.fileName())), QtUtcText(QFileInfo(file.fileName()).lastModified()));

    // The extension is the text after the last dot. With no dot, or with nothing after the last
    // dot, it is empty.
    const struct { const char* name; const char* extension; } cases[] = {
        {"clip.avi", "avi"}, {"archive.tar.gz", "gz"}, {"readme", ""}, {"dot.", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFileExtension(QString::fromLatin1(c.name)), QString::fromLatin1(c.extension)) << c.name;
}

TEST_F(HelpersTest, CountInnerStepsKeepsTheEndsFree)
{
    // Among the cases expecting -1 are a zero step and a negative step. A span of 1e300 in steps
    // of 1e-300 is held at 2,147,483,647, the largest int.
    const struct { double a, b, step; int count; } cases[] = {
        {0, 1000, 100, 9}, {0, 1000, 400, 1}, {0, 1000, 500, -1}, {-1000, -100, 100, -1},
        {0, 1000, 0, -1},  {0, 1000, -100, -1}, {0, 1e300, 1e-300, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountInnerSteps(c.a, c.b, c.step), c.count) << c.a << " " << c.b << " " << c.step;
    // This clip, with in-point 500 and duration 1000, gives 9 at 100 ms a step, the same count as
    // the first case's span of 1000.
    CFilm clip;
    clip.m_dInPoint = 500.0;
    clip.m_dDuration = 1000.0;
    EXPECT_EQ(CountInnerThumbnails(100.0, clip), 9);
}

TEST_F(HelpersTest, FileFilterLabelShowsTheDescriptionBeforeItsBracket)
{
    // Stands in for the clip collection pane: it keeps the last label it was given and counts list
    // refills.
    struct Bar : IClipCollectionPane
    {
        void SetFilterLabel(const QString& text) override { label = text; }
        void RefillClipList() override { ++refills; }
        QString label;
        int refills = 0;
    } bar;
    // Declared after bar, so it ends first and the slot never names a destroyed pane.
    CScopedRegistration<IClipCollectionPane> registration(registry().clipCollection, &bar);
    // The shown text is a fixed prefix followed by the part of the filter's description that comes
    // before its bracket.
    ShowFileFilterLabel(0);
    EXPECT_EQ(bar.label, QStringLiteral("Flle filter: AVI files"));
    doc.m_openFilters[2] = QStringLiteral("No bracket");
    // An entry with no bracket leaves only the prefix, and so does an index past the filters.
    ShowFileFilterLabel(1);
    EXPECT_EQ(bar.label, QStringLiteral("Flle filter: "));
    ShowFileFilterLabel(40);
    EXPECT_EQ(bar.label, QStringLiteral("Flle filter: "));

    CSrc source(QStringLiteral("/m/a.avi"), QStringLiteral("a.avi"));
    CFilm clip(&source);
    // One use added and two taken away still end at 0, so the use count never goes below zero.
    // Each of the three calls also refills the clip list.
    AdjustSourceUsage(true, &clip);
    AdjustSourceUsage(false, &clip);
    AdjustSourceUsage(false, &clip);
    EXPECT_EQ(source.m_nUseCount, 0);
    EXPECT_EQ(bar.refills, 3);
}

TEST_F(HelpersTest, ReadoutsAndScrollBarsGetTheirValues)
{
    struct Info : IInformationView
    {
        void SetRangeAndTimeMarkTexts(const QString& a, const QString& b, const QString& c) override { texts = {a, b, c}; }
        void SetTimeMarkText(const QString& c) override { texts = {c}; }
        QStringList texts;
    } info;
    struct Bar : IScrollBarPane
    {
        void SetScrollRange(int a, int b) override { minimum = a; maximum = b; }
        void SetScrollPage(int p) override { page = p; }
        void SetScrollPosition(int p) override { position = p; }
        void Scroll(int code) override { scrolled = code; }
        // Every value starts at -9, so a value that was never set cannot pass for a set zero.
        int minimum = -9, maximum = -9, page = -9, position = -9, scrolled = -9;
    } navigation, headerBar;
    CScopedRegistration<IInformationView> r1(registry().informationView, &info);
    CScopedRegistration<IScrollBarPane> r2(registry().navigationScrollBar, &navigation);
    CScopedRegistration<IScrollBarPane> r3(registry().trackHeadersScrollBar, &headerBar);

    // Times show as seconds:milliseconds, with minutes in front once a minute is reached. For
    // example, 90,500 ms is 1 minute, 30 s and 500 ms, shown as "1:30:500".
    ShowRangeAndTimeMark(1500.0, 90500.0, 250.0);
    EXPECT_EQ(info.texts, (QStringList{"1:500", "1:30:500", "0:250"}));
    ShowTimeMark(5250.0);
    EXPECT_EQ(info.texts, QStringList{"5:250"});

    doc.m_state.GetTrack(1)->m_bShown = false;
    doc.m_nFirstVisibleTrack = 2;
    UpdateTrackScrollBar();
    EXPECT_EQ(headerBar.minimum, 0);
    EXPECT_EQ(headerBar.maximum, 4);
    EXPECT_EQ(headerBar.page, 1);
    EXPECT_EQ(headerBar.position, 2);

    CSrc source(QStringLiteral("/m/a.avi"), QStringLiteral("a.avi"));
    auto clip = std::make_unique<CFilm>(&source);
    clip->m_dStart = 30000.0;
    clip->m_dDuration = 5000.5;
    // The clip ends at 30,000 + 5,000.5 = 35,000.5 ms, which becomes the project length. The
    // navigation bar's int range ends at 35,000, with the fraction dropped.
    ASSERT_NE(doc.m_state.GetTrack(0)->InsertClipSorted(std::move(clip)), nullptr);
    ExtendProjectLengthToClips();
    EXPECT_EQ(doc.m_dProjectSize, 35000.5);
    EXPECT_EQ(navigation.maximum, 35000);
    // The range runs from 12,000.7 to 15,000.9, a length of 3,000.2. Dropping the fractions gives
    // a page of 3,000 and a position of 12,000.
    doc.m_state.SetVisibleRange(12000.7, 15000.9);
    ShowVisibleRange(doc);
    EXPECT_EQ(navigation.page, 3000);
    EXPECT_EQ(navigation.position, 12000);
    // The page and position above were already truncated to int; here a length far beyond int sets
    // the range's maximum to the largest int.
    SetNavigationScrollRange(1e30); // held within the scroll bar's range
    EXPECT_EQ(navigation.maximum, 2147483647);
    SendVScrollToTrackHeaders(3);
    EXPECT_EQ(headerBar.scrolled, 3);
    // Empties the project while source, which the inserted clip points at, still exists. source
    // ends with this body, before the fixture's document does.
    doc.ClearProject(CStrovanderDoc::kClearForNew);
}

TEST_F(HelpersTest, MarkToolTipCutsLongDescriptions)
{
    CUMark mark(100.0);
    mark.SetKind(CUMark::kKindStopPlayback);
    QString text;
    QColor colour;
    // With no mark, or with false as the second argument, the call returns false and fills no tip.
    EXPECT_FALSE(FillMarkToolTip(nullptr, true, text, colour));
    EXPECT_FALSE(FillMarkToolTip(&mark, false, text, colour));
    // Descriptions of up to 300 characters are shown whole. At 301 characters the text is cut to
    // 299.
    const struct { int length; int shown; } cases[] = {{10, 10}, {300, 300}, {301, 299}};
    for (const auto& c : cases) {
        mark.m_strDescription = QString(c.length, u'x');
        ASSERT_TRUE(FillMarkToolTip(&mark, true, text, colour));
        EXPECT_EQ(text.size(), c.shown) << c.length;
        EXPECT_EQ(colour, mark.m_color);
    }
}

TEST_F(HelpersTest, SmallComputations)
{
    // With a frame delta of 40 ms, title speed 1 gives 50 pixels a second.
    g_dFrameDelta = 40.0;
    EXPECT_DOUBLE_EQ(TitleSpeedToPixelsPerSecond(1.0), 50.0);
    // The default frame keeps a margin of 2.5% on each side: 25 of 1000 across and 20 of 800 down,
    // which leaves 950 by 760.
    EXPECT_EQ(DefaultFrameRect(QRect(0, 0, 1000, 800)), QRect(25, 20, 950, 760));
    EXPECT_EQ(GetShellIconIndex(QStringLiteral("/"), kShellIconSmall), 0); // no shell icons installed
    EXPECT_FALSE(GetCommandMenuText(Cmd::Undo).isEmpty());

    // Without a movie clip any frame size is accepted. Once a movie clip sits in a track, only the
    // global movie frame size of 720 by 576 is accepted.
    EXPECT_TRUE(IsFrameSizeCompatible(320, 240)); // no movie clip yet
    g_nMovieFrameWidth = 720;
    g_nMovieFrameHeight = 576;
    CSrc source(QStringLiteral("/m/a.avi"), QStringLiteral("a.avi"));
    auto clip = std::make_unique<CFilm>(&source);
    clip->m_nFlags = CSrc::kVideo | CSrc::kMovie;
    clip->m_dDuration = 1000.0;
    ASSERT_NE(doc.m_state.GetTrack(0)->InsertClipSorted(std::move(clip)), nullptr);
    EXPECT_FALSE(IsFrameSizeCompatible(320, 240));
    EXPECT_TRUE(IsFrameSizeCompatible(720, 576));
    EXPECT_FALSE(IsAnyClipSelected());
    doc.m_state.GetTrack(0)->GetClip(0)->m_bSelected = true;
    EXPECT_TRUE(IsAnyClipSelected());
    ResetCounts();
    // Deselecting repaints exactly the panes with codes 2 and 4, and no others.
    DeselectAllClipsAndRepaint();
    EXPECT_FALSE(IsAnyClipSelected());
    EXPECT_EQ(Repainted(), (std::set<int>{2, 4}));
    // Clears the project while source still exists. The movie frame size is then zeroed so that
    // later tests again start with no movie frame.
    doc.ClearProject(CStrovanderDoc::kClearForNew);
    g_nMovieFrameWidth = g_nMovieFrameHeight = 0;

    QObject owner;
    int stored = owner.startTimer(1000);
    // An id other than the stored one leaves both the timer and the stored id alone. The matching
    // id kills the timer and sets the stored id to 0.
    KillTimerIfActive(stored + 1, &stored, &owner);
    EXPECT_NE(stored, 0);
    KillTimerIfActive(stored, &stored, &owner);
    EXPECT_EQ(stored, 0);
}

} // namespace
