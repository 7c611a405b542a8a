#pragma once
// Writing a whole file so that readers only ever see the previous file or the complete new one.
//
// The bytes go to a temporary file beside the target; it is flushed and synced to the disk, and
// only then renamed over the target. Any failure on the way (a full disk, a file-size limit, an I/O
// error) leaves the previous file exactly as it was and removes the temporary file. A write that
// completes also clears away temporary files that an earlier, killed write left beside the target.
//
// QSaveFile alone does not do this: a write that fits its buffer reports full success, and when
// flushing that buffer fails at commit() the short file is still renamed into place.
#include <QByteArray>
#include <QString>

// True when the file at path now holds exactly bytes. Otherwise false, and reason (when given) says
// why in the system's words ("No space left on device").
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
