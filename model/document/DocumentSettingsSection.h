#pragma once
// The document's side of the "Document" settings section: its members handed to the section as
// values and taken back (the section itself, in model/settings/, knows no document).
class CStrovanderDoc;

// Every default first (CStrovanderDoc::SetDefaultSettings), then what is stored; false (all
// defaults) on a first run or without the section.
bool LoadDocumentSettings(CStrovanderDoc& doc);
void SaveDocumentSettings(const CStrovanderDoc& doc);
// Every filter index of the document and its favourites that names none of its open-file filters
// goes back to its default; nothing while the document has no filters.
void LimitFilterIndexes(CStrovanderDoc& doc);
