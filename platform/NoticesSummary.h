#pragma once
// The text of the one box that tells the notices of a start (the settings store's TakeNotices):
// each notice cut to a few lines of bounded width, and the list to its first few notices followed
// by "… and N more". However many notices were kept and however long each is, the box stays the
// size of a few paragraphs.
#include <QString>
#include <QStringList>

class CNoticesSummary
{
public:
    // Notices shown in full before "… and N more".
    static constexpr int kShownNotices = 10;
    // Lines of one notice, each at most kLineWidth characters; a longer notice ends in "…".
    static constexpr int kLinesPerNotice = 4;
    static constexpr int kLineWidth = 100;

    // The notices, a blank line apart; empty when there are none.
    static QString Text(const QStringList& notices);
    // One notice as the box shows it: lines wider than kLineWidth wrapped (at a blank when there is
    // one, else anywhere), at most kLinesPerNotice of them.
    static QString Shorten(const QString& notice);
    // 19990 as "19,990", whatever the user's locale.
    static QString CountText(qsizetype count);
};
