#pragma once
// Command identifiers of the editor.
//
// Menus, toolbar buttons, context menus and keyboard shortcuts all name a command by one of these
// numbers; the shell's router maps each to its handler and enable rule. The values are stored in
// shortcut tables (settings and .svs files), so they must never change.
#include <cstdint>

namespace Cmd {

using Id = std::uint32_t;

// File
inline constexpr Id FileNew = 57600;
inline constexpr Id FileOpen = 57601;
inline constexpr Id FileSave = 57603;
inline constexpr Id FileSaveAs = 57604;
inline constexpr Id FileMruFirst = 57616;          // recent files 57616 to 57631
inline constexpr Id FileMruLast = 57631;
inline constexpr Id AppExit = 57665;
inline constexpr Id AppAbout = 57664;
inline constexpr Id AddSourceFile = 32929;
inline constexpr Id ImportProject = 32928;

// Edit
inline constexpr Id Undo = 32930;
inline constexpr Id Redo = 32931;
inline constexpr Id EditDelete = 32911;
inline constexpr Id EditCopy = 32912;
inline constexpr Id EditCut = 32913;
inline constexpr Id EditPaste = 32914;
inline constexpr Id EditInsert = 32915;
inline constexpr Id SelectAll = 32916;
inline constexpr Id DeselectAll = 32917;
inline constexpr Id InvertSelection = 32918;
inline constexpr Id SplitClip = 32919;

// View
inline constexpr Id ViewProjectViewer = 109;
inline constexpr Id ViewClipCollectionBar = 1454;
inline constexpr Id TimeInMilliseconds = 32936;    // time display mode = id - TimeInMilliseconds
inline constexpr Id TimeInFrames = 32937;
inline constexpr Id TimeInSmpte = 32938;
inline constexpr Id ZoomIn = 32932;
inline constexpr Id ZoomOut = 32933;
inline constexpr Id ZoomToProject = 32934;
inline constexpr Id ZoomToRange = 32935;

// Track-group visibility: TrackKindBase + b shows or hides the tracks whose kind word has bit b.
inline constexpr Id TrackKindBase = 32878;
inline constexpr Id ShowVideoTracks = 32894;       // bit 16, 0x10000
inline constexpr Id ShowAudioTracks = 32895;       // bit 17, 0x20000
inline constexpr Id ShowTitleTracks = 32896;       // bit 18, 0x40000
inline constexpr Id TrackKindFirst = 32894;        // bits 16 to 31
inline constexpr Id TrackKindLast = 32909;

// Command
inline constexpr Id Play = 32920;
inline constexpr Id Rewind = 32921;
inline constexpr Id Stop = 32922;
inline constexpr Id PreviousFrame = 32923;
inline constexpr Id NextFrame = 32924;
inline constexpr Id Settings = 32925;
inline constexpr Id TitleTrackSettings = 32926;
inline constexpr Id ScreenSize = 32927;

// Tools
inline constexpr Id CustomizeKeyboard = 32939;

// The main frame's own range of menu and toolbar commands.
inline constexpr Id FrameRangeFirst = 32892;
inline constexpr Id FrameRangeLast = 32950;
inline constexpr Id FrameUpdateFirst = 32893;      // update requests the frame answers itself
inline constexpr Id FrameUpdateLast = 32949;

// Track headers (local)
inline constexpr Id TrackSolo = 32857;
inline constexpr Id TrackMute = 32858;
inline constexpr Id TrackEnableAll = 32859;
inline constexpr Id TrackName = 32860;
inline constexpr Id TrackMoveUp = 32861;
inline constexpr Id TrackMoveDown = 32862;
inline constexpr Id TrackHeightLarge = 32863;
inline constexpr Id TrackHeightMedium = 32864;
inline constexpr Id TrackHeightSmall = 32865;
inline constexpr Id AllTracksHeightLarge = 32866;
inline constexpr Id AllTracksHeightMedium = 32867;
inline constexpr Id AllTracksHeightSmall = 32868;
inline constexpr Id TrackProperties = 32869;
inline constexpr Id TrackCommandFirst = 32856;     // the track headers' command range
inline constexpr Id TrackCommandLast = 32888;

// Tracks view context menus (local); the view routes 32951 to 33000.
inline constexpr Id ContextCommandFirst = 32951;
inline constexpr Id ContextCommandLast = 33000;
inline constexpr Id ContextDeleteSelected = 32952;
inline constexpr Id ContextCopySelected = 32953;
inline constexpr Id ContextCutSelected = 32954;
inline constexpr Id ContextAddSourceFile = 32955;
inline constexpr Id ContextPaste = 32956;
inline constexpr Id ContextInsert = 32957;
inline constexpr Id ClipDelete = 32958;
inline constexpr Id ClipCut = 32959;
inline constexpr Id ClipCopy = 32960;
inline constexpr Id ClipRepeat = 32961;
inline constexpr Id ClipSplit = 32962;
inline constexpr Id ClipSelectSameSource = 32963;
inline constexpr Id ClipZoomTo = 32964;
inline constexpr Id ClipSetRange = 32965;
inline constexpr Id ClipExpandRange = 32966;
inline constexpr Id ClipPlay = 32967;
inline constexpr Id ClipProperties = 32968;
inline constexpr Id ContextTitleTrackSettings = 32969;

// Time ruler (local)
inline constexpr Id MarkPosition = 32771;
inline constexpr Id MarkInfo = 32772;
inline constexpr Id MarkDelete = 32773;
inline constexpr Id MarkAdd = 32774;
inline constexpr Id SetCurrentTime = 32775;
inline constexpr Id SetRange = 1458;

// Navigation strip buttons
inline constexpr Id StripZoomIn = 32776;
inline constexpr Id StripZoomOut = 32777;
inline constexpr Id StripZoomToProject = 32778;
inline constexpr Id StripZoomToRange = 32779;

// Clip collection list (local)
inline constexpr Id ClipListLargeIcons = 32784;
inline constexpr Id ClipListSmallIcons = 32785;
inline constexpr Id ClipListList = 32786;
inline constexpr Id ClipListDetails = 32787;
inline constexpr Id SourceDelete = 32789;
inline constexpr Id ClipListSortFirst = 32790;     // sort by column id - ClipListSortFirst
inline constexpr Id ClipListSortLast = 32800;
inline constexpr Id ClipListNoAction = 32801;
inline constexpr Id SourceProperties = 32802;
inline constexpr Id SourceSelectInProject = 32803;
inline constexpr Id ClipListColumnFirst = 32804;   // show or hide column id - ClipListColumnFirst
inline constexpr Id ClipListColumnLast = 32854;
inline constexpr Id ClipListAddSourceFile = 32855;

// Favourite directory list (local)
inline constexpr Id FavouriteRangeFirst = 1160;
inline constexpr Id FavouriteDelete = 1161;
inline constexpr Id FavouriteDuplicate = 1162;
inline constexpr Id FavouriteProperties = 1163;
inline constexpr Id FavouriteIcons = 1164;
inline constexpr Id FavouriteList = 1165;
inline constexpr Id FavouriteDetails = 1166;
inline constexpr Id FavouriteRangeLast = 1170;

} // namespace Cmd
