#pragma once
// A file's bytes read and written by the bytes of its name: a QString of a name that is no UTF-8
// would name another file.
#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

// The whole file; empty when it cannot be opened (a FIFO is opened without waiting for a writer).
inline QByteArray ReadBytes(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof(chunk))) > 0)
        bytes.append(chunk, n);
    ::close(fd);
    return bytes;
}

inline bool WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}
