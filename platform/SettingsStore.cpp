/*
 * Keeps one settings tree in memory for a settings file and writes it back under a lock file
 * beside it. Each public operation takes m_mutex and works on m_tree; changes are also recorded in
 * m_pending, and keys set again without a recorded change go to m_rewrittenKeys. While no handle
 * is open, an operation first rereads the file when nothing is pending and writes afterwards;
 * closing the last handle writes too. A write rereads the file under the lock and, when another
 * program changed it, replays the recorded changes onto what that file holds. Unreadable files are
 * renamed aside, and notices for the user collect until TakeNotices.
 */
#include "platform/SettingsStore.h"

#include "platform/AtomicFileWrite.h"
#include "platform/MemoryPages.h"
#include "platform/NoticesSummary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <ctime>

#include <sys/stat.h>

namespace {

// A settings file larger than this is not a settings file: refuse it rather than read it all.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// The notices kept for the next start are a few lines of text.
constexpr qint64 kMaxNoticeFileSize = 1024 * 1024;
// What KeepNoticesForNextStart keeps: the newest notices, each cut to a length, so that the file
// always stays within what the reader takes (a character is at most six bytes in the file, as an
// escape), however many notices a run could not tell.
constexpr qsizetype kMaxKeptNotices = 64;
constexpr qsizetype kMaxKeptNoticeLength = 2048;
// At most 64 notices of 2049 characters (the cut text and the ellipsis), six bytes each plus 16
// bytes of room per notice: 64 * 12310 = 787,840 bytes, under the 1,048,576 that ReadKeptNotices
// takes.
static_assert(kMaxKeptNotices * (6 * (kMaxKeptNoticeLength + 1) + 16) < kMaxNoticeFileSize);

// The newest notices within the bounds; the oldest give way, for the newest say how things stand now.
QStringList BoundKeptNotices(QStringList notices)
{
    // With 100 notices, left is 100 - 63 = 37: the 37 oldest go and one line counting them takes
    // their place, leaving 64.
    if (notices.size() > kMaxKeptNotices) {
        const qsizetype left = notices.size() - (kMaxKeptNotices - 1);
        notices.remove(0, left);
        notices.prepend(QStringLiteral("%1 earlier notices could not be kept.").arg(CNoticesSummary::CountText(left)));
    }
    for (QString& notice : notices) {
        if (notice.size() <= kMaxKeptNoticeLength)
            continue;
        qsizetype length = kMaxKeptNoticeLength;
        // A cut between the halves of a surrogate pair would leave half a character, so the high
        // half goes too and 2047 code units stay before the ellipsis.
        if (notice.at(length - 1).isHighSurrogate())
            --length;
        notice.truncate(length);
        notice += QStringLiteral("\u2026");
    }
    return notices;
}

// The shared store that Instance hands out, guarded by g_instanceMutex; g_postRoutineAdded makes
// the exit routine registered only once.
std::mutex g_instanceMutex;
std::shared_ptr<CSettingsStore> g_instance;
bool g_postRoutineAdded = false;

void FlushInstanceBeforeAppExit()
{
    // The pointer is copied under the lock and flushed outside it, so the file write does not hold
    // g_instanceMutex and the store stays alive even if SetInstanceFile replaces it meanwhile.
    std::shared_ptr<CSettingsStore> store;
    {
        std::lock_guard guard(g_instanceMutex);
        store = g_instance;
    }
    if (store)
        store->Flush();
}

QString LockFilePath(const QString& filePath) { return filePath + QStringLiteral(".lock"); }

// Beyond the coarsest modification time of a file system (two seconds) and the kernel's clock tick.
constexpr qint64 kSettledNs = 3'000'000'000;

qint64 Nanoseconds(const timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// Takes the lock beside the settings file; the reason goes to warning when it fails.
bool TakeLock(QLockFile& lock, int timeout, SettingsResult& failure)
{
    if (lock.tryLock(timeout))
        return true;
    // LockFailedError means another holder kept the lock past the timeout; any other error, such
    // as a lock file that cannot be made, is reported as WriteFailed.
    failure = lock.error() == QLockFile::LockFailedError ? SettingsResult::LockFailed
                                                         : SettingsResult::WriteFailed;
    return false;
}

} // namespace

// Made absolute once, so the lock, notice and set-aside names built from it do not move with a
// later change of working directory. The file is read at once.
CSettingsStore::CSettingsStore(const QString& filePath)
    : m_filePath(QFileInfo(filePath).absoluteFilePath())
{
    std::lock_guard guard(m_mutex);
    ReloadLocked();
}

CSettingsStore::~CSettingsStore()
{
    std::lock_guard guard(m_mutex);
    // Pending changes are written on destruction; a failure here only warns, as nobody is left to
    // take the result.
    FlushLocked();
}

QString CSettingsStore::DefaultFilePath()
{
    // An explicit path wins; otherwise the XDG configuration directory, falling back to ~/.config.
    const QString explicitPath = qEnvironmentVariable("STROVANDER_SETTINGS");
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/strovander/settings");
}

std::shared_ptr<CSettingsStore> CSettingsStore::Instance()
{
    std::lock_guard guard(g_instanceMutex);
    // Made on first use; the post routine flushes it when the application object goes away.
    if (!g_instance)
        g_instance = std::make_shared<CSettingsStore>(DefaultFilePath());
    if (!g_postRoutineAdded) {
        g_postRoutineAdded = true;
        qAddPostRoutine(FlushInstanceBeforeAppExit);
    }
    return g_instance;
}

void CSettingsStore::SetInstanceFile(const QString& filePath)
{
    // The new store reads its file before the global lock is taken; an empty path means the
    // default file.
    auto store = std::make_shared<CSettingsStore>(filePath.isEmpty() ? DefaultFilePath() : filePath);
    std::shared_ptr<CSettingsStore> previous;
    {
        std::lock_guard guard(g_instanceMutex);
        previous = std::exchange(g_instance, std::move(store));
    }
    // previous is released here, outside the lock: its destructor may write the file.
}

void CSettingsStore::SetLockTimeout(int milliseconds)
{
    std::lock_guard guard(m_mutex);
    // Used by every later lock attempt in ReloadLocked and FlushLocked.
    m_lockTimeout = milliseconds;
}

bool CSettingsStore::HasPendingChanges() const
{
    std::lock_guard guard(m_mutex);
    return HasPendingLocked();
}

SettingsResult CSettingsStore::Flush()
{
    std::lock_guard guard(m_mutex);
    return FlushLocked();
}

SettingsResult CSettingsStore::Reload()
{
    std::lock_guard guard(m_mutex);
    // Pending changes are written first; when that fails nothing is reread, so the changes stay in
    // memory for another attempt.
    const SettingsResult result = FlushLocked();
    if (result == SettingsResult::Ok)
        ReloadLocked();
    return result;
}

QString CSettingsStore::NoticeFilePath() const { return m_filePath + QStringLiteral(".notices"); }

bool CSettingsStore::KeepNoticesForNextStart(const QStringList& notices)
{
    // No notices leave the file as it is and count as kept.
    if (notices.isEmpty())
        return true;
    QStringList kept;
    {
        // The lock covers only reading what an earlier run kept; the notice file is written
        // outside it.
        std::lock_guard guard(m_mutex);
        // What an earlier run kept and this one did not tell yet stays with it.
        if (!m_keptNoticesTaken)
            kept = ReadKeptNotices();
    }
    kept = BoundKeptNotices(kept + notices);
    QString reason;
    if (WriteFileAtomically(NoticeFilePath(), QJsonDocument(QJsonArray::fromStringList(kept)).toJson(), &reason))
        return true;
    qWarning().noquote() << QStringLiteral("Strovander: the notices for the next start could not be kept in %1 (%2).")
                                .arg(NoticeFilePath(), reason);
    return false;
}

QStringList CSettingsStore::ReadKeptNotices() const
{
    QFile file(NoticeFilePath());
    // A missing or non-regular file gives no notices.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // A few texts; anything larger or not a list of texts is not a file this store wrote.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxNoticeFileSize + 1));
    QStringList notices;
    if (document.isArray()) {
        for (const QJsonValue& value : document.array())
            if (value.isString() && !value.toString().isEmpty())
                notices.append(value.toString());
    }
    return notices;
}

QStringList CSettingsStore::TakeNotices()
{
    std::lock_guard guard(m_mutex);
    QStringList notices;
    // Only the first call in a run reads and then removes the kept file, a symbolic link being
    // left in place.
    if (!std::exchange(m_keptNoticesTaken, true)) {
        // A notice that a run kept again, untold (its box was open when a signal came), is
        // introduced once.
        const QString lastSession = QStringLiteral("At the end of the last session:\n");
        for (const QString& kept : ReadKeptNotices())
            notices.append(kept.startsWith(lastSession) ? kept : lastSession + kept);
        if (const QFileInfo file(NoticeFilePath()); file.isFile() && !file.isSymLink())
            QFile::remove(file.filePath());
    }
    // Then the notices of this run, and last the write failure, which is told once until a write
    // succeeds again.
    notices += std::exchange(m_readNotices, QStringList());
    if (!m_writeFailureNotice.isEmpty()) {
        notices.append(std::exchange(m_writeFailureNotice, QString()));
        m_writeFailureTold = true;
    }
    return notices;
}

void CSettingsStore::AddNotice(const QString& text)
{
    std::lock_guard guard(m_mutex);
    m_readNotices.append(text);
}

void CSettingsStore::NoteWriteFailure(const QString& reason)
{
    // Only the first failure since the last successful write is kept; ForgetWrittenChanges clears
    // both the text and m_writeFailureTold. Called with m_mutex held.
    if (m_writeFailureTold || !m_writeFailureNotice.isEmpty())
        return;
    m_writeFailureNotice = QStringLiteral("The settings file %1 could not be written (%2).\n"
                                          "It is kept as it was; the settings changed since it was last written are "
                                          "not saved.")
                               .arg(m_filePath, reason);
}

CSettingsStore::DiskRead CSettingsStore::ReadDisk() const
{
    DiskRead read;
    const auto stampOf = [](const struct stat& st) {
        FileStamp stamp;
        stamp.exists = true;
        stamp.device = quint64(st.st_dev);
        stamp.inode = quint64(st.st_ino);
        stamp.size = qint64(st.st_size);
        stamp.modifiedNs = Nanoseconds(st.st_mtim);
        stamp.changedNs = Nanoseconds(st.st_ctim);
        return stamp;
    };
    // The stat alone is trusted only for a stamp taken well after the file's last change; a write
    // within the same time granule could otherwise leave an equal stamp on new bytes.
    if (m_diskTextKnown && m_diskStampSettled) {
        struct stat st {};
        if (::stat(QFile::encodeName(m_filePath).constData(), &st) == 0 && stampOf(st) == m_diskStamp) {
            read.state = DiskState::Unchanged;
            read.text = m_diskText;
            read.stamp = m_diskStamp;
            read.settled = true;
            return read;
        }
    }
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return read;
    // From here every early return reports a damaged file with its reason.
    read.state = DiskState::Damaged;
    if (!info.isFile()) {
        read.reason = QStringLiteral("not a regular file");
        return read;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        read.reason = file.errorString();
        return read;
    }
    if (file.size() > kMaxFileSize) {
        read.reason = QStringLiteral("file too large");
        return read;
    }
    // Taken before the bytes: a write while they are read moves the stamp on.
    struct stat st {};
    if (::fstat(file.handle(), &st) == 0) {
        read.stamp = stampOf(st);
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Settled when the file was last modified more than three seconds before now.
        read.settled = Nanoseconds(now) - read.stamp.modifiedNs > kSettledNs;
    }
    // Read into a block made at once: a file of megabytes read into pages made one by one spends
    // most of its time in their first touch. What it grew by meanwhile is read after.
    const auto expected = qsizetype(file.size());
    // A file of 10 MB is read into one 10 MB block; only when all of it came is the rest read, up
    // to 64 MB + 1 in all, so growth past the limit is caught below.
    QByteArray text(expected, Qt::Uninitialized);
    CMemoryPages::PrepareForWriting(text.data(), std::size_t(expected));
    const qint64 got = expected == 0 ? 0 : file.read(text.data(), expected);
    // A failed read leaves an empty text and is reported as damage just below.
    text.truncate(got < 0 ? 0 : qsizetype(got));
    if (got == expected)
        text += file.read(kMaxFileSize + 1 - expected);
    if (got < 0 || file.error() != QFileDevice::NoError) {
        read.reason = file.errorString();
        return read;
    }
    if (text.size() > kMaxFileSize) {
        read.reason = QStringLiteral("file too large");
        return read;
    }
    // Equal bytes under a new stamp are still unchanged: the tree is not parsed again, and the new
    // stamp is taken by ReloadLocked.
    if (m_diskTextKnown && text == m_diskText) {
        read.state = DiskState::Unchanged;
        read.text = text;
        return read;
    }
    // A text that does not parse keeps the damaged state with the parser's reason.
    if (!CSettingsTree::FromText(text, read.tree, &read.reason))
        return read;
    read.state = DiskState::Good;
    read.text = text;
    return read;
}

bool CSettingsStore::SetAside(const DiskRead& read, SetAsideMoment moment)
{
    // The next read parses whatever the file holds, since the known text no longer describes it.
    m_diskTextKnown = false;
    const QFileInfo info(m_filePath);
    if (info.isFile()) {
        const QString stem = m_filePath + QStringLiteral(".damaged-")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = stem;
        // When the stamped name is taken, -2 up to -999 are tried; past that the last name is used
        // and the rename fails if it exists too.
        for (int n = 2; QFileInfo::exists(aside) && n < 1000; ++n)
            aside = stem + QStringLiteral("-%1").arg(n);
        if (QFile::rename(m_filePath, aside)) {
            qWarning().noquote() << QStringLiteral("Strovander: the settings file %1 could not be read (%2); "
                                                   "it was kept as %3 and the settings start empty.")
                                        .arg(m_filePath, read.reason, aside);
            // The notice says what happens next: a read starts from defaults, a write puts the
            // held settings in its place.
            const QString outcome = moment == SetAsideMoment::Reading
                                        ? QStringLiteral("The editor starts with its default settings.")
                                        : QStringLiteral("The settings the editor holds were written in its place.");
            m_readNotices.append(QStringLiteral("The settings file %1 could not be read (%2).\n"
                                                    "It has been kept as %3. %4")
                                         .arg(m_filePath, read.reason, aside, outcome));
            return true;
        }
    }
    // Said once in a run: each later write finds it the same, and the notice tells the user.
    if (!std::exchange(m_setAsideFailureSaid, true))
        qWarning().noquote() << QStringLiteral("Strovander: the settings file %1 could not be read (%2) and "
                                               "could not be moved aside; it is left as it is and not written.")
                                    .arg(m_filePath, read.reason);
    // Nothing was moved: the caller must not write over the unreadable file.
    return false;
}

void CSettingsStore::ReloadLocked()
{
    DiskRead read = ReadDisk();
    if (read.state == DiskState::Damaged) {
        // Look again under the lock: another program may just be replacing the file.
        QLockFile lock(LockFilePath(m_filePath));
        SettingsResult failure = SettingsResult::Ok;
        // When the second read under the lock is still damaged, the file is set aside; either way
        // the settings start empty below.
        if (TakeLock(lock, m_lockTimeout, failure)) {
            read = ReadDisk();
            if (read.state == DiskState::Damaged)
                SetAside(read, SetAsideMoment::Reading);
        } else {
            qWarning().noquote() << QStringLiteral("Strovander: the settings file %1 could not be read (%2); "
                                                   "the settings start empty.")
                                        .arg(m_filePath, read.reason);
        }
    }
    switch (read.state) {
    // The stamp is refreshed so a settled stamp can skip the next read.
    case DiskState::Unchanged: // m_tree is what the file holds: nothing is pending here
        m_diskStamp = read.stamp;
        m_diskStampSettled = read.settled;
        return;
    case DiskState::Good:
        m_tree = std::move(read.tree);
        m_diskText = std::move(read.text);
        m_diskTextKnown = true;
        m_diskStamp = read.stamp;
        m_diskStampSettled = read.settled;
        return;
    case DiskState::Missing:
    case DiskState::Damaged:
        // Missing or damaged gives an empty tree, and the file's next bytes are parsed rather than
        // compared.
        m_tree = CSettingsTree();
        m_diskTextKnown = false;
        return;
    }
}

// Applies one recorded change to another tree, usually the one just read from the file. A value
// set on a missing key creates the key; deleting from a missing key does nothing.
void CSettingsStore::Replay(CSettingsTree& tree, const Change& change)
{
    switch (change.kind) {
    case Change::Kind::CreateKey:
        tree.Create(change.path);
        break;
    case Change::Kind::SetValue:
        if (CSettingsTree::Node* node = tree.Create(change.path))
            node->SetValue(change.name, change.value);
        break;
    case Change::Kind::DeleteValue:
        if (CSettingsTree::Node* node = tree.Find(change.path))
            node->RemoveValue(change.name);
        break;
    case Change::Kind::DeleteKey:
        // Subkeys that another program added since keep the key.
        if (const CSettingsTree::Node* node = tree.Find(change.path); node && node->subKeys.empty())
            tree.Remove(change.path);
        break;
    case Change::Kind::DeleteTree:
        tree.Remove(change.path);
        break;
    }
}

SettingsResult CSettingsStore::FlushLocked()
{
    // Nothing pending means nothing to write and no lock taken.
    if (!HasPendingLocked())
        return SettingsResult::Ok;

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        qWarning().noquote() << QStringLiteral("Strovander: cannot create the settings directory %1.")
                                    .arg(info.absolutePath());
        NoteWriteFailure(QStringLiteral("its folder %1 cannot be created").arg(info.absolutePath()));
        return SettingsResult::WriteFailed;
    }
    QLockFile lock(LockFilePath(m_filePath));
    SettingsResult failure = SettingsResult::Ok;
    if (!TakeLock(lock, m_lockTimeout, failure)) {
        qWarning().noquote() << QStringLiteral("Strovander: cannot lock the settings file %1 (%2); "
                                               "the changes are kept for a later attempt.")
                                    .arg(m_filePath, QString::fromLatin1(SettingsResultText(failure)));
        // The failure is told in words: another holder, a lock file denied by permissions, or a
        // lock file that cannot be made.
        NoteWriteFailure(failure == SettingsResult::LockFailed ? QStringLiteral("another program holds its lock")
                         : lock.error() == QLockFile::PermissionError
                             ? QStringLiteral("its lock file %1 cannot be made: %2").arg(LockFilePath(m_filePath), qt_error_string(EACCES))
                             : QStringLiteral("its lock file %1 cannot be made").arg(LockFilePath(m_filePath)));
        return failure;
    }

    // Read again under the lock, so what another program wrote before it is merged, not
    // overwritten.
    DiskRead read = ReadDisk();
    QByteArray text;
    bool merged = false;
    if (read.state == DiskState::Damaged) {
        // What this program holds is the best that is left; the damaged file is kept aside.
        if (!SetAside(read, SetAsideMoment::Writing)) {
            NoteWriteFailure(QStringLiteral("it cannot be read and cannot be moved aside: %1").arg(read.reason));
            return SettingsResult::WriteFailed;
        }
        // The damaged file is aside: the whole tree in memory is written.
        text = m_tree.ToText();
    } else if (read.state == DiskState::Unchanged) {
        // Nobody wrote since: the tree in memory is the file with the pending changes.
        if (m_tree.TextEquals(m_diskText)) {
            // The changes gave back what the file holds (an exit writes every section again).
            ForgetWrittenChanges();
            return SettingsResult::Ok;
        }
        text = m_tree.ToText();
    } else {
        // What this program wrote again, as it holds it now; then its changes in their order.
        for (const QStringList& path : m_rewrittenKeys) {
            const CSettingsTree::Node* held = m_tree.Find(path);
            CSettingsTree::Node* node = held ? read.tree.Create(path) : nullptr;
            if (node) {
                for (const auto& [name, value] : held->Values())
                    node->SetValue(name, value);
            }
        }
        for (const Change& change : m_pending)
            Replay(read.tree, change);
        text = read.tree.ToText();
        merged = true;
    }

    QString reason;
    // On failure m_tree and the pending changes stay as they were, ready for the next attempt.
    if (!WriteFileAtomically(m_filePath, text, &reason)) {
        qWarning().noquote() << QStringLiteral("Strovander: cannot write the settings file %1 (%2); "
                                               "the previous file is unchanged.")
                                    .arg(m_filePath, reason);
        NoteWriteFailure(reason);
        return SettingsResult::WriteFailed;
    }
    if (merged)
        m_tree = std::move(read.tree);
    m_diskText = std::move(text);
    m_diskTextKnown = true;
    // m_diskStamp is not updated here; as it is unsettled, the next ReadDisk compares the bytes
    // instead of trusting the stat.
    m_diskStampSettled = false; // just written: the next read compares the bytes
    ForgetWrittenChanges();
    return SettingsResult::Ok;
}

void CSettingsStore::ForgetWrittenChanges()
{
    // Nothing the user was not yet told of is lost any more.
    m_writeFailureNotice.clear();
    m_writeFailureTold = false;
    m_pending.clear();
    m_rewrittenKeys.clear();
}

SettingsResult CSettingsStore::OpenHandle(const QStringList& parent, const QStringList& subKey, bool create,
                                          bool* createdNew, QStringList& resolved)
{
    std::lock_guard guard(m_mutex);
    if (createdNew)
        *createdNew = false;
    // The parent must still exist in the possibly reread tree, else KeyDeleted.
    BeginRootOperation();
    const CSettingsTree::Node* node = m_tree.Find(parent);
    if (!node)
        return SettingsResult::KeyDeleted;
    const QStringList path = parent + subKey;
    if (path.size() > CSettingsTree::MaxDepth)
        return SettingsResult::InvalidName;
    if (create) {
        bool created = false;
        m_tree.Create(path, &created);
        // Only a key that did not exist yet becomes a recorded change.
        if (created)
            m_pending.push_back({Change::Kind::CreateKey, path, {}, {}});
        if (createdNew)
            *createdNew = created;
    } else if (!m_tree.Find(path)) {
        return SettingsResult::NotFound;
    }
    // The spelling the keys were created with.
    resolved.clear();
    node = &m_tree.Root();
    for (const QString& name : path) {
        node = node->SubKey(name);
        resolved.append(node->name);
    }
    // While any handle is open, operations neither reread nor write; changes wait for the last
    // CloseHandle.
    ++m_openHandles;
    return SettingsResult::Ok;
}

void CSettingsStore::BeginRootOperation()
{
    // Rereading with changes pending would replace m_tree and lose them, so it is skipped then.
    if (m_openHandles == 0 && !HasPendingLocked())
        ReloadLocked();
}

void CSettingsStore::EndRootOperation()
{
    // A failure is reported on stderr and the change stays pending for the next attempt.
    if (m_openHandles == 0)
        FlushLocked();
}

SettingsResult CSettingsStore::CloseHandle()
{
    std::lock_guard guard(m_mutex);
    // A close with no handle open does nothing; the last close returns the write's result.
    if (m_openHandles > 0 && --m_openHandles == 0)
        return FlushLocked();
    return SettingsResult::Ok;
}

SettingsResult CSettingsStore::QueryValue(const QStringList& key, const QString& name, CSettingsValue& value)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    const CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    // NotFound for a missing value in an existing key; KeyDeleted for a missing key.
    return node->CopyValue(name, value) ? SettingsResult::Ok : SettingsResult::NotFound;
}

SettingsResult CSettingsStore::SetValue(const QStringList& key, const QString& name, const CSettingsValue& value)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    // A recorded change when node->SetValue reports one; otherwise the key is noted so its values
    // are written again at the next merge.
    if (node->SetValue(name, value))
        m_pending.push_back({Change::Kind::SetValue, key, name, value});
    else
        NoteRewrite(key);
    EndRootOperation();
    return SettingsResult::Ok;
}

void CSettingsStore::NoteRewrite(const QStringList& key)
{
    // A section's values come one after the other: the last key noted is nearly always this one.
    const auto same = [&key](const QStringList& noted) {
        if (noted.size() != key.size())
            return false;
        for (qsizetype i = 0; i < key.size(); ++i)
            if (QString::compare(noted.at(i), key.at(i), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    if (std::find_if(m_rewrittenKeys.rbegin(), m_rewrittenKeys.rend(), same) == m_rewrittenKeys.rend())
        m_rewrittenKeys.push_back(key);
}

SettingsResult CSettingsStore::DeleteValue(const QStringList& key, const QString& name)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    // A missing value records no change and writes nothing.
    if (!node->RemoveValue(name))
        return SettingsResult::NotFound;
    m_pending.push_back({Change::Kind::DeleteValue, key, name, {}});
    EndRootOperation();
    return SettingsResult::Ok;
}

SettingsResult CSettingsStore::EnumKey(const QStringList& key, int index, QString& name)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    const CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    if (index < 0)
        return SettingsResult::InvalidArgument;
    if (std::size_t(index) >= node->subKeys.size())
        return SettingsResult::NoMoreItems;
    // The index walks subKeys in its own order, one step at a time, so a full enumeration costs
    // quadratic time in the subkey count.
    name = std::next(node->subKeys.begin(), index)->second->name;
    return SettingsResult::Ok;
}

SettingsResult CSettingsStore::EnumValue(const QStringList& key, int index, QString& name, CSettingsValue* value)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    const CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    if (index < 0)
        return SettingsResult::InvalidArgument;
    if (std::size_t(index) >= node->Values().size())
        return SettingsResult::NoMoreItems;
    // Values() is indexed by position, in the key's order.
    name = node->Values()[std::size_t(index)].first;
    if (value)
        *value = node->Values()[std::size_t(index)].second;
    return SettingsResult::Ok;
}

SettingsResult CSettingsStore::ForEachValue(
    const QStringList& key, const std::function<void(const QString& name, const CSettingsValue& value)>& visit)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    const CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    node->ForEachValue(visit);
    return SettingsResult::Ok;
}

SettingsResult CSettingsStore::QueryInfo(const QStringList& key, int* subKeys, int* values)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    const CSettingsTree::Node* node = m_tree.Find(key);
    if (!node)
        return SettingsResult::KeyDeleted;
    if (subKeys)
        *subKeys = int(node->subKeys.size());
    // Counts are cast to int for the caller.
    if (values)
        *values = int(node->ValueCount());
    return SettingsResult::Ok;
}

SettingsResult CSettingsStore::DeleteKey(const QStringList& key, const QStringList& subKey, bool withSubKeys)
{
    std::lock_guard guard(m_mutex);
    BeginRootOperation();
    if (!m_tree.Find(key))
        return SettingsResult::KeyDeleted;
    // An empty subkey would name the key itself, which is not deleted this way.
    if (subKey.isEmpty())
        return SettingsResult::InvalidName;
    const QStringList path = key + subKey;
    const CSettingsTree::Node* node = m_tree.Find(path);
    if (!node)
        return SettingsResult::NotFound;
    if (!withSubKeys && !node->subKeys.empty())
        return SettingsResult::HasSubKeys;
    m_tree.Remove(path);
    // A one-level delete is recorded apart from a tree delete, so replaying it keeps a key that
    // another program gave subkeys meanwhile.
    m_pending.push_back({withSubKeys ? Change::Kind::DeleteTree : Change::Kind::DeleteKey, path, {}, {}});
    EndRootOperation();
    return SettingsResult::Ok;
}
