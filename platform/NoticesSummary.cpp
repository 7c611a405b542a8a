#include "platform/NoticesSummary.h"

#include <QLocale>

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Where a line wider than the width is broken: after the last blank in its second half, else at
// the width itself, never between the two halves of a surrogate pair.
qsizetype BreakAt(QStringView line, qsizetype width)
{
    for (qsizetype i = width - 1; i >= width / 2; --i)
        if (line[i] == QLatin1Char(' '))
            return i + 1;
    if (line[width - 1].isHighSurrogate())
        return width - 1;
    return width;
}

} // namespace

QString CNoticesSummary::Shorten(const QString& notice)
{
    QStringList lines;
    bool cut = false;
    for (QStringView paragraph : QStringView(notice).split(QLatin1Char('\n'))) {
        do {
            if (lines.size() == kLinesPerNotice) {
                cut = true;
                break;
            }
            const qsizetype length = paragraph.size() > kLineWidth ? BreakAt(paragraph, kLineWidth) : paragraph.size();
            lines.append(paragraph.left(length).toString());
            paragraph = paragraph.mid(length);
        } while (!paragraph.isEmpty());
        if (cut)
            break;
    }
    if (cut) {
        QString& last = lines.last();
        // The mark fits in the width, and never splits a surrogate pair.
        if (last.size() >= kLineWidth) {
            last.chop(1);
            if (!last.isEmpty() && last.back().isHighSurrogate())
                last.chop(1);
        }
        last += kEllipsis;
    }
    return lines.join(QLatin1Char('\n'));
}

QString CNoticesSummary::CountText(qsizetype count)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qlonglong(count));
}

QString CNoticesSummary::Text(const QStringList& notices)
{
    QStringList shown;
    const qsizetype count = std::min<qsizetype>(notices.size(), kShownNotices);
    for (qsizetype i = 0; i < count; ++i)
        shown.append(Shorten(notices.at(i)));
    if (notices.size() > count)
        shown.append(kEllipsis + QStringLiteral(" and %1 more").arg(CountText(notices.size() - count)));
    return shown.join(QStringLiteral("\n\n"));
}
