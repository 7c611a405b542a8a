// The one box that tells a start's notices stays a few paragraphs: each notice cut to a few lines
// of bounded width, the list to its first few notices and "… and N more", never a split surrogate
// pair; notices that fit are shown as they are.
#include "platform/NoticesSummary.h"

#include <gtest/gtest.h>

namespace {

// The one character a cut text ends in. The expected texts below are built with it.
const QString kEllipsis = QStringLiteral("\u2026");

// Builds count notices from a pattern with one %1, numbered from 1. For example, 3 and "n %1" give
// "n 1", "n 2", "n 3".
QStringList Numbered(int count, const QString& pattern)
{
    QStringList notices;
    for (int i = 1; i <= count; ++i)
        notices.append(pattern.arg(i));
    return notices;
}

// Every line within the width, every high surrogate followed by its low half.
void ExpectBounded(const QString& text, qsizetype lines)
{
    // Lines are counted by splitting on newlines, so a text without a newline is one line.
    const QStringList split = text.split(QLatin1Char('\n'));
    EXPECT_LE(split.size(), lines) << "a few lines";
    for (const QString& line : split)
        EXPECT_LE(line.size(), CNoticesSummary::kLineWidth) << "a line wider than the box: " << line.size();
    // Both halves of each pair are checked, so a cut that drops either the high or the low half is
    // caught.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            EXPECT_TRUE(i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) << "a pair split at " << i;
        }
        if (text.at(i).isLowSurrogate()) {
            EXPECT_TRUE(i > 0 && text.at(i - 1).isHighSurrogate()) << "a pair split at " << i;
        }
    }
}

TEST(NoticesSummaryTest, ANoticeIsCutToAFewLinesOfBoundedWidth)
{
    const QString words = QStringLiteral("word ").repeated(60);
    const struct
    {
        const char* what;
        QString notice;
        QString shown; // empty: cut, ending in the ellipsis
    } cases[] = {
        {"a short notice as it is", QStringLiteral("At the end of the last session:\nThe settings file a could not be written."),
         QStringLiteral("At the end of the last session:\nThe settings file a could not be written.")},
        {"four lines as they are", QStringLiteral("1\n2\n3\n4"), QStringLiteral("1\n2\n3\n4")},
        {"a fifth line is cut", QStringLiteral("1\n2\n3\n4\n5"), QStringLiteral("1\n2\n3\n4") + kEllipsis},
        {"a long line wraps at its blanks", words, QString()},
        {"one line of 100,000 characters", QString(100000, QLatin1Char('x')), QString()},
        {"fifty thousand pairs of surrogates", QString::fromUtf8("😀").repeated(50000), QString()},
        {"a pair at the width", QStringLiteral("x").repeated(99) + QString::fromUtf8("😀").repeated(300), QString()},
        {"thousands of lines", QStringLiteral("line\n").repeated(20000), QString()},
    };
    // Every case, cut or not, must stay within kLinesPerNotice lines of kLineWidth characters.
    // Only the cases with an expected text are compared exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString shown = CNoticesSummary::Shorten(c.notice);
        ExpectBounded(shown, CNoticesSummary::kLinesPerNotice);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
        } else if (c.notice.size() > CNoticesSummary::kLinesPerNotice * CNoticesSummary::kLineWidth) {
            EXPECT_TRUE(shown.endsWith(kEllipsis)) << "a cut notice says so";
        }
    }
    // The words case is shortened again here. Its first wrapped line must end with a whole "word
    // ", so the wrap falls on a blank.
    const QStringList wrapped = CNoticesSummary::Shorten(words).split(QLatin1Char('\n'));
    ASSERT_GE(wrapped.size(), 2);
    EXPECT_TRUE(wrapped.front().endsWith(QStringLiteral("word "))) << "broken between words, not inside one";
}

TEST(NoticesSummaryTest, ManyNoticesMakeOneTextOfTheFirstFewAndHowManyMore)
{
    // The last line is the last notice when all of them fit, else the ellipsis with the rest
    // counted. The second case fixes kShownNotices at 10, so 20,000 notices less the 10 shown
    // leave 19,990, written with a comma for thousands.
    const struct
    {
        const char* what;
        int count;
        QString last; // the text's last line
    } cases[] = {
        {"one notice", 1, QStringLiteral("notice 1")},
        {"as many as are shown", CNoticesSummary::kShownNotices, QStringLiteral("notice 10")},
        {"one more than are shown", CNoticesSummary::kShownNotices + 1, kEllipsis + QStringLiteral(" and 1 more")},
        {"twenty thousand", 20000, kEllipsis + QStringLiteral(" and 19,990 more")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList notices = Numbered(c.count, QStringLiteral("notice %1"));
        const QString text = CNoticesSummary::Text(notices);
        const QStringList lines = text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.back(), c.last);
        EXPECT_EQ(lines.front(), QStringLiteral("notice 1")) << "the notices in their order, the first first";
        // Counting "notice " bounds how many notices made it into the text, whatever the last line
        // says.
        EXPECT_LE(text.count(QStringLiteral("notice ")), CNoticesSummary::kShownNotices);
    }
    // Thousands are grouped with commas whatever the locale: 1234557 gives 1,234,557.
    EXPECT_EQ(CNoticesSummary::CountText(1234557), QStringLiteral("1,234,557")) << "whatever the user's locale";
    EXPECT_TRUE(CNoticesSummary::Text({}).isEmpty());
    // Notices are joined by an empty line, so two one-line notices make three lines.
    EXPECT_EQ(CNoticesSummary::Text({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\n\nb"))
        << "a blank line between notices";
    // However long the notices, the box stays a few paragraphs.
    const QString huge = CNoticesSummary::Text(Numbered(20, QString(100000, QLatin1Char('y')) + QStringLiteral("%1")));
    // The bound gives the shown notices plus the closing line kLinesPerNotice lines each, every
    // line of kLineWidth characters with two characters to spare. Notices of 100,000 characters
    // must still fit under it.
    EXPECT_LE(huge.size(), (CNoticesSummary::kShownNotices + 1) * CNoticesSummary::kLinesPerNotice
                               * (CNoticesSummary::kLineWidth + 2));
}

} // namespace
