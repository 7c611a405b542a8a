#pragma once
// The per-user settings store that stands in for the registry's current-user branch.
//
// One text file per user ($XDG_CONFIG_HOME/strovander/settings, or the file named by the environment
// variable STROVANDER_SETTINGS) holds a tree of keys with typed values (see CSettingsTree for the
// form). Programs reach it through CSettingsKey handles.
//
// Sharing the file between programs (the editor and the cleaner may run at the same time):
// - Every change is made in memory at once and also noted in a list of pending changes.
// - The pending changes are written when the last open key handle of the store is closed, by Flush(),
//   and when the store is destroyed; a change made through the root key while no handle is open is
//   written at once. Writing takes the lock file beside the settings file, reads the
//   file as it is now, applies the pending changes to it and replaces the file atomically (WriteFileAtomically).
//   So two writers never lose each other's changes except where both changed the same thing (the
//   later one wins), and a crash while writing leaves the previous file.
// - When a handle is opened (or the root key used) while no other handle is open and nothing is
//   pending, the store first reads the file again, so that each batch of work starts from what other
//   programs wrote.
// - A file that cannot be read as settings is renamed aside (settings.damaged-<time>), never
//   overwritten; the store then starts empty and says so on stderr, and keeps a notice for the user
//   (TakeNotices) that names the file kept aside.
// - Reading and writing cost what the file holds, once: the bytes last read or written are kept, and
//   while the file still holds them it is neither parsed again nor merged, however many batches the
//   program runs (a start or an exit runs dozens). A file last written seconds before it was read is
//   not even read again while stat gives it the same stamp. A write makes again only the text of
//   the keys that changed (CSettingsTree keeps the rest), and a batch that leaves the file's text as
//   it is does not write it at all.
// - A write is flushed and synced before it replaces the file (WriteFileAtomically): a full disk
//   or a file-size limit leaves the previous file and keeps the changes pending. A write that fails
//   (the file, its folder or its lock cannot be written) also keeps a notice for the user, once: a
//   run of failures is told once, and a write that succeeds before the notice was taken withdraws it
//   (nothing was lost). Notices that a run could not tell are kept beside the file for the next
//   start (KeepNoticesForNextStart).
#include "platform/SettingsResult.h"
#include "platform/SettingsTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CSettingsKey;

class CSettingsStore
{
public:
    explicit CSettingsStore(const QString& filePath);
    ~CSettingsStore(); // writes what is pending
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // $STROVANDER_SETTINGS when set, else $XDG_CONFIG_HOME/strovander/settings ($XDG_CONFIG_HOME
    // defaults to ~/.config).
    static QString DefaultFilePath();
    // The process-wide store, made on first use over DefaultFilePath(). Its pending changes are also
    // written when the application object is destroyed.
    static std::shared_ptr<CSettingsStore> Instance();
    // Points the process-wide store at another file (tests); an empty path means DefaultFilePath().
    // The previous store writes its pending changes once the last handle on it is closed.
    static void SetInstanceFile(const QString& filePath);

    QString FilePath() const { return m_filePath; }
    // How long a writer waits for another program's lock before it gives up (default 5 s).
    void SetLockTimeout(int milliseconds);
    bool HasPendingChanges() const;
    // Writes the pending changes now. On failure they stay pending and the file stays as it was.
    SettingsResult Flush();
    // Reads the file again, after writing what is pending.
    SettingsResult Reload();
    // What the user should be told since the last call: one text for each settings file that could
    // not be read and was moved aside (naming the file kept aside), those that readers of the
    // settings added (AddNotice), and one when the file could not be written since the last write
    // that succeeded. Each is handed out once.
    QStringList TakeNotices();
    // Something the user is to be told with the store's own notices: settings a reader cannot use
    // and left as they are (a shortcut table of another program), or what a run ended by a signal
    // could not show (a recovery copy, a box nobody answered).
    void AddNotice(const QString& text);
    // Notices that could not be told (the program was ended by a signal, with no window to answer)
    // are kept in a small file beside the settings file (NoticeFilePath), so that the next start
    // tells them: the first TakeNotices of a store hands them out, each introduced as of the last
    // session (once, when an untold one is kept again), and removes the file. The file keeps the
    // newest notices only, each cut to a length (the oldest give way, with a notice of how many), so
    // that it always stays within what the next start reads. False when the file could not be
    // written (the folder is read-only, the disk full): they are then lost, and the caller has said
    // them on stderr.
    bool KeepNoticesForNextStart(const QStringList& notices);
    QString NoticeFilePath() const;

private:
    friend class CSettingsKey;

    struct Change
    {
        enum class Kind { CreateKey, SetValue, DeleteValue, DeleteKey, DeleteTree };
        Kind kind;
        QStringList path;
        QString name;
        CSettingsValue value;
    };

    // What stat tells of the file: enough to know that nobody wrote it since.
    struct FileStamp
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    enum class DiskState { Missing, Good, Damaged, Unchanged };
    struct DiskRead
    {
        DiskState state = DiskState::Missing;
        CSettingsTree tree;   // Good only
        QByteArray text;      // Good and Unchanged: the file's bytes
        QString reason;       // Damaged only
        FileStamp stamp;      // Good and Unchanged: the file's when it was read
        bool settled = false; // the file was last written long enough before it was read
    };
    enum class SetAsideMoment { Reading, Writing };

    // Handle operations; paths are absolute names below the root, already split and checked.
    SettingsResult OpenHandle(const QStringList& parent, const QStringList& subKey, bool create, bool* createdNew,
                              QStringList& resolved);
    SettingsResult CloseHandle();
    SettingsResult QueryValue(const QStringList& key, const QString& name, CSettingsValue& value);
    SettingsResult SetValue(const QStringList& key, const QString& name, const CSettingsValue& value);
    SettingsResult DeleteValue(const QStringList& key, const QString& name);
    SettingsResult EnumKey(const QStringList& key, int index, QString& name);
    SettingsResult EnumValue(const QStringList& key, int index, QString& name, CSettingsValue* value);
    SettingsResult ForEachValue(const QStringList& key,
                                const std::function<void(const QString& name, const CSettingsValue& value)>& visit);
    SettingsResult QueryInfo(const QStringList& key, int* subKeys, int* values);
    SettingsResult DeleteKey(const QStringList& key, const QStringList& subKey, bool withSubKeys);

    // With m_mutex held.
    // An operation while no handle is open (through the root key) is a batch of its own: it starts
    // from the file as it is and, when it changes something, writes it at once.
    void BeginRootOperation();
    void EndRootOperation();
    void ReloadLocked();
    SettingsResult FlushLocked();
    bool HasPendingLocked() const { return !m_pending.empty() || !m_rewrittenKeys.empty(); }
    void NoteRewrite(const QStringList& key);
    // Unchanged (nothing parsed) when the file holds the bytes last read or written.
    DiskRead ReadDisk() const;
    bool SetAside(const DiskRead& read, SetAsideMoment moment);
    // A write failed (the previous file stands): note it for the user unless this run of failures
    // has been told already.
    void NoteWriteFailure(const QString& reason);
    // The file holds every change now: none is pending, and no earlier failure is left to tell.
    void ForgetWrittenChanges();
    static void Replay(CSettingsTree& tree, const Change& change);
    // The notices an earlier run kept for this start; none when there is no such file.
    QStringList ReadKeptNotices() const;

    const QString m_filePath;
    int m_lockTimeout = 5000;
    mutable std::mutex m_mutex;
    CSettingsTree m_tree;
    std::vector<Change> m_pending;
    // Keys that had a value set to what it already held (an exit saves every section again): the
    // text stays, so nothing is noted per value. Should another program have written the file
    // meanwhile, the values these keys hold are written over its file as the changes are.
    std::vector<QStringList> m_rewrittenKeys;
    int m_openHandles = 0;
    // The file's bytes when m_tree less the pending changes was last what it holds, and its stamp
    // then. A settled stamp that stat still gives means the same bytes without reading them: any
    // later write, even one in place, would have moved the modification time past it.
    QByteArray m_diskText;
    bool m_diskTextKnown = false;
    FileStamp m_diskStamp;
    bool m_diskStampSettled = false;
    QStringList m_readNotices; // files set aside, settings a reader could not use
    QString m_writeFailureNotice; // not yet handed out
    bool m_writeFailureTold = false; // handed out, and no write has succeeded since
    bool m_keptNoticesTaken = false; // the notices of an earlier run were looked for
    // A file that could not be moved aside was said on stderr: every later write would find it so.
    bool m_setAsideFailureSaid = false;
};
