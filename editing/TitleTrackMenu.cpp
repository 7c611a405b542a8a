/*
 * Builds a new menu on every call and hands it back in a unique pointer, with its items always in
 * the order delete, settings, add.
 */
#include "editing/TitleTrackMenu.h"

#include "playback/TitleTrackInfo.h"

namespace TitleTrackMenu {

std::unique_ptr<QMenu> Make(QWidget* parent, int trackCount, bool hasSelection)
{
    auto menu = std::make_unique<QMenu>(parent);
    // With one track or none, the delete item is left out rather than greyed, so the menu then
    // holds only two actions.
    if (trackCount > 1)
        menu->addAction(QStringLiteral("Delete selected track"))->setData(kCommandDelete);
    QAction* settings = menu->addAction(QStringLiteral("Selected track settings..."));
    settings->setData(kCommandSettings);
    settings->setEnabled(hasSelection);
    QAction* add = menu->addAction(QStringLiteral("Add new track"));
    add->setData(kCommandAdd);
    add->setEnabled(trackCount < CTitleTrackInfo::kMaxTitleTracks);
    return menu;
}

} // namespace TitleTrackMenu
