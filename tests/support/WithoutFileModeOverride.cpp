/*
 * DropFileModeOverride clears CAP_DAC_OVERRIDE from the calling thread's effective capabilities.
 * RunWhereFolderIsReadOnly makes the folder read and execute for its owner only. It then runs work
 * on a new thread that first drops that right and checks that the folder refuses a new file.
 * Afterwards it puts the folder's permissions back.
 */
#include "tests/support/WithoutFileModeOverride.h"

#include <QFile>
#include <QFileDevice>

#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

bool DropFileModeOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // The version-3 data holds two 32-bit words: the capability number divided by 32 picks the
    // word, and the remainder picks the bit. Only the effective set changes; the permitted set is
    // kept.
    data[CAP_DAC_OVERRIDE / 32].effective &= ~(1u << (CAP_DAC_OVERRIDE % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

bool RunWhereFolderIsReadOnly(const QString& folder, const std::function<void()>& work)
{
    const QFileDevice::Permissions before = QFile::permissions(folder);
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return false;
    bool ran = false;
    std::thread([&] {
        if (!DropFileModeOverride())
            return;
        // A folder that still takes a new file would show nothing (access() would not tell: it
        // checks root with the permitted rights, not the effective ones).
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe-write"));
        // O_EXCL keeps the probe from opening an existing file. If the create succeeds, the probe
        // is removed and work is skipped, so ran stays false.
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return;
        }
        work();
        ran = true;
    }).join();
    // join has already returned, so ran is read after the thread is done, and the permissions are
    // restored whether or not work ran.
    QFile::setPermissions(folder, before);
    return ran;
}
