#pragma once
// Writing a whole file so that readers only ever see the previous file or the complete new one.
//
// The bytes go to a temporary file beside the target; it is flushed and synced to the disk, and
// only then renamed over the target. Any failure on the way (a full disk, a file-size limit, an I/O
// error) leaves the previous file exactly as it was and removes the temporary file. A write that
// completes also clears away temporary files that an earlier, killed write left beside the target.
// The temporary file has a name of this program's own (hidden, the target's name, a mark and a
// random part), and only names of that form are ever cleared: every other file beside the target,
// whatever its name, is left alone. A writer holds a lock on its temporary file until it is renamed,
// and the clearing passes over every temporary file that is locked, so writers of one target in
// several processes at once all succeed, and the target is always one of their whole files.
//
// What is kept: symbolic links at the path stay links (the file they finally name is the one
// replaced, in its own folder), and the new file takes the permissions, the owner and the group of
// the one it replaces, as far as the process may give them (the owner only when run as root). What
// is not: the replaced file's other hard links keep naming the previous bytes.
//
// What is refused, with the reason and nothing touched: a path whose text does not stand for the
// bytes of one name (a name read from bytes that are no UTF-8 holds U+FFFD in their place, and would
// write another file while the named one stays); links that cannot be followed to their end (a loop,
// or a chain longer than the kernel follows: "Too many levels of symbolic links"); a directory; and
// anything else at the end of the links that is not a regular file (a FIFO, a socket, a device),
// which is neither written into nor replaced.
//
// QSaveFile does not do this: a write that fits its buffer reports full success, and when
// flushing that buffer fails at commit() the short file is still renamed into place.
#include <QByteArray>
#include <QString>

// Where a write that failed stopped, for callers whose messages tell the two apart.
enum class AtomicWriteFailure
{
    None,
    Create, // the target was refused, or the temporary file could not be made (a read-only or missing folder)
    Write,  // writing, syncing or renaming it over the target failed (a full disk, an I/O error)
};

// True when the file at path now holds exactly bytes. Otherwise false, and reason (when given) says
// why in the system's words ("No space left on device"), failure (when given) where it stopped.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                         AtomicWriteFailure* failure = nullptr);
