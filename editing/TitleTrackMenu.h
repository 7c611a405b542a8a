#pragma once
// The context menu that the Title Track Settings dialog's region canvas and track list share:
// "Delete selected track" (only while more than one track is listed), "Selected track settings..."
// (enabled with a selection) and "Add new track" (enabled below the limit of title tracks). Each
// item carries its command in its data.
#include <QMenu>

#include <memory>

namespace TitleTrackMenu {

constexpr int kCommandDelete = 122;
constexpr int kCommandAdd = 123;
constexpr int kCommandSettings = 124;

std::unique_ptr<QMenu> Make(QWidget* parent, int trackCount, bool hasSelection);

} // namespace TitleTrackMenu
