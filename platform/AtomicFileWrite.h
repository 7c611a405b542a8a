#pragma once
// Writing a whole file so that readers only ever see the previous file or the complete new one.
//
// The bytes go to a temporary file beside the target; it is flushed and synced to the disk, and
// only then renamed over the target. Any failure on the way (a full disk, a file-size limit, an I/O
// error) leaves the previous file exactly as it was and removes the temporary file. A write that
// completes also clears away temporary files that an earlier, killed write left beside the target.
// The temporary file has a name of this program's own (hidden, the target's name, a mark and a
// random part), and only names of that form are ever cleared: every other file beside the target,
// whatever its name, is left alone. A symbolic link at the path stays a link: the file it points to
// is replaced, and keeps its permissions.
//
// QSaveFile does not do this: a write that fits its buffer reports full success, and when
// flushing that buffer fails at commit() the short file is still renamed into place.
#include <QByteArray>
#include <QString>

// Where a write that failed stopped, for callers whose messages tell the two apart.
enum class AtomicWriteFailure
{
    None,
    Create, // the temporary file could not be made (a read-only or missing folder)
    Write,  // writing, syncing or renaming it over the target failed (a full disk, an I/O error)
};

// True when the file at path now holds exactly bytes. Otherwise false, and reason (when given) says
// why in the system's words ("No space left on device"), failure (when given) where it stopped.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                         AtomicWriteFailure* failure = nullptr);
