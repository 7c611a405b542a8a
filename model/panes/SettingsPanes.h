#pragma once
// What the panes show after the Settings sheet's pages were applied to the document
// (model/document/ProjectPageModel.h, GeneralPageModel.h). Each reaches the panes that are
// registered and nothing else.
class CStrovanderDoc;

// After the Project Properties page: the Project Viewer bar shows the visible range and its labels,
// the zoom history is rebuilt, the navigation strip's scroll bar follows the project size and the
// range, the Project Viewer bar is sized for the tracks when their number changed, the track
// headers' scroll bar follows the tracks and the lanes are laid out from "First Visible Track" down
// to the tracks view's height.
void ShowAppliedProjectPage(CStrovanderDoc& doc, bool trackCountChanged);
// After the General page: the file viewer lists the source tree's directory again with the
// document's file-viewer filter.
void ShowAppliedGeneralPage();
