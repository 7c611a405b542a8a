/*
 * Stateless functions over row indices and one record. Each takes the current count and selection
 * as arguments, so the list widget must pass fresh values on every call.
 */
#include "editing/rules/TitleTrackListRules.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace TitleTrackListRules {

QString FormatTitleTrackInfo(const CTitleTrackInfo& record, const QStringList& directionNames)
{
    if (record.IsMovingTitle()) {
        // A direction outside the names list leaves the quotes empty, and a non-finite speed
        // prints as 0.00.
        const QString direction = record.m_nDirection >= 0 && record.m_nDirection < directionNames.size()
            ? directionNames.at(record.m_nDirection)
            : QString();
        const double speed = std::isfinite(record.m_dSpeed) ? record.m_dSpeed : 0.0;
        // The name goes in as it is, whatever its characters.
        return QStringLiteral("Move: '") + direction
            + QString::asprintf("' with max speed = %5.2f, width: %d, height: %d", speed, record.m_nWidth,
                                record.m_nHeight);
    }
    if (record.IsSlideShow())
        return QString::asprintf("Width: %d, height: %d", record.m_nWidth, record.m_nHeight);
    return QString();
}

int RowForKey(int key, int selected, int count)
{
    if (count <= 0)
        return -1;
    switch (key) {
    case Qt::Key_PageUp:
        return 0;
    case Qt::Key_PageDown:
        return count - 1;
    case Qt::Key_Up:
        // A selection past the end is pulled back: with selected 5 among 3 rows, Up gives row 2.
        return selected <= 0 ? 0 : std::min(selected - 1, count - 1);
    case Qt::Key_Down:
        // With nothing selected, Down starts at the first row.
        return selected < 0 ? 0 : std::min(selected + 1, count - 1);
    default:
        return -1;
    }
}

int EnsureSelection(int selected, int count)
{
    if (selected >= 0 && selected < count)
        return selected;
    return count > 0 ? count - 1 : -1;
}

bool IsMove(int dragged, int dropRow, int count)
{
    if (dragged < 0 || dragged >= count || dropRow < 0 || dropRow > count)
        return false;
    // Dropping on the row itself or on the one below it puts the row back where it was: dragged 2
    // with dropRow 2 or 3 is no move.
    return dropRow != dragged && dropRow != dragged + 1;
}

// Removing the dragged row first shifts the later rows up: dragged 1 with dropRow 4 ends on row 3.
int RowAfterMove(int dragged, int dropRow) { return dropRow > dragged ? dropRow - 1 : dropRow; }

bool Rename(CTitleTrackInfo& record, const QString& text)
{
    if (text.isEmpty())
        return false;
    record.m_strName = text;
    return true;
}

} // namespace TitleTrackListRules
