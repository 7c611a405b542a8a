#pragma once
// The extensions of the open-file filters, as the file viewer and the favourites match files.
#include <QString>
#include <QStringList>

// The extensions of a filter pattern such as "*.avi;*.wav": "*.*" gives "*", every other piece
// longer than two characters loses its leading "*." (a shorter piece is dropped).
QStringList SplitFilterPattern(const QString& pattern);
// The extensions of the active document's open-file filter n (its pattern, entry 2n + 1); an
// index without a filter gives nothing.
void GetFilterExtensions(int filterIndex, QStringList& extensions);

// Appends text unless an equal string (case-sensitive) is already there.
void AddUniqueString(QStringList& list, const QString& text);
