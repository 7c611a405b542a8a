/*
 * Links the document to the "Document" settings section, which knows only a DocumentSettingsValues
 * record. ValuesOf copies the document's members into a record and TakeValues copies a record
 * back. Loading resets the document to its defaults before building the record, so the section is
 * handed defaults to fill. Limiting the filter indexes passes a record through the section's rule
 * and then takes back every field, not only the indexes.
 */
#include "model/document/DocumentSettingsSection.h"

#include "model/document/StrovanderDoc.h"
#include "model/settings/SettingsSections.h"

namespace {

// The visible range comes from the project state and the undo depth from its getter; every other
// field is a plain member.
DocumentSettingsValues ValuesOf(const CStrovanderDoc& doc)
{
    DocumentSettingsValues values;
    values.visibleStart = doc.m_state.GetVisibleStart();
    values.visibleStop = doc.m_state.GetVisibleStop();
    values.projectSize = doc.m_dProjectSize;
    values.rangeStart = doc.m_dRangeStart;
    values.rangeStop = doc.m_dRangeStop;
    values.rangeSet = doc.m_bRangeSet;
    values.timeMark = doc.m_dTimeMark;
    values.loadClipFilterIndex = doc.m_nLoadClipFilterIndex;
    values.loadSourceFilterIndex = doc.m_nLoadSourceFilterIndex;
    values.dirViewFilterIndex = doc.m_nDirViewFilterIndex;
    values.repeatClipValue = doc.m_nRepeatClipValue;
    values.undoDepth = doc.GetUndoDepth();
    values.exclusiveSolo = doc.m_bExclusiveSolo;
    values.pickRedLine = doc.m_bPickRedLine;
    values.kestrineCompatible = doc.m_bKestrineCompatible;
    values.snapshotsType = doc.m_nSnapshotsType;
    values.timeDisplayMode = doc.m_nTimeDisplayMode;
    values.playbackStartType = doc.m_nPlaybackStartType;
    values.firstVisibleTrack = doc.m_nFirstVisibleTrack;
    return values;
}

void TakeValues(CStrovanderDoc& doc, const DocumentSettingsValues& values)
{
    // SetVisibleRange is called only when either end differs, so an unchanged range leaves the
    // state alone.
    if (values.visibleStart != doc.m_state.GetVisibleStart() || values.visibleStop != doc.m_state.GetVisibleStop())
        doc.m_state.SetVisibleRange(values.visibleStart, values.visibleStop);
    doc.m_dProjectSize = values.projectSize;
    doc.m_dRangeStart = values.rangeStart;
    doc.m_dRangeStop = values.rangeStop;
    doc.m_bRangeSet = values.rangeSet;
    doc.m_dTimeMark = values.timeMark;
    doc.m_nLoadClipFilterIndex = values.loadClipFilterIndex;
    doc.m_nLoadSourceFilterIndex = values.loadSourceFilterIndex;
    doc.m_nDirViewFilterIndex = values.dirViewFilterIndex;
    doc.m_nRepeatClipValue = values.repeatClipValue;
    // The undo depth goes through the setter rather than a field.
    doc.SetUndoDepthSetting(values.undoDepth);
    doc.m_bExclusiveSolo = values.exclusiveSolo;
    doc.m_bPickRedLine = values.pickRedLine;
    doc.m_bKestrineCompatible = values.kestrineCompatible;
    doc.m_nSnapshotsType = values.snapshotsType;
    doc.m_nTimeDisplayMode = values.timeDisplayMode;
    doc.m_nPlaybackStartType = values.playbackStartType;
    doc.m_nFirstVisibleTrack = values.firstVisibleTrack;
}

} // namespace

bool LoadDocumentSettings(CStrovanderDoc& doc)
{
    // The defaults must be set before ValuesOf, so the record starts as the defaults. On failure
    // the document already holds them, which matches the false result.
    doc.SetDefaultSettings();
    DocumentSettingsValues values = ValuesOf(doc);
    // This calls the overload taking DocumentSettingsValues, declared in SettingsSections.h. It is
    // chosen by argument type, so it is not recursion.
    if (!LoadDocumentSettings(values))
        return false;
    TakeValues(doc, values);
    return true;
}

void SaveDocumentSettings(const CStrovanderDoc& doc)
{
    SaveDocumentSettings(ValuesOf(doc));
}

void LimitFilterIndexes(CStrovanderDoc& doc)
{
    DocumentSettingsValues values = ValuesOf(doc);
    // The favourites are passed straight from the document, because the record does not carry
    // them.
    LimitFilterIndexes(values, doc.GetOpenFilterCount(), doc.m_favourites);
    // Writes back every field, the undo depth included, not only the filter indexes.
    TakeValues(doc, values);
}
