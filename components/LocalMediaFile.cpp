/*
 * Opens a local path only after refusing URL-like text, paths with NUL bytes and non-regular
 * files. It stats first, opens without blocking, checks the descriptor again with fstat, and then
 * makes it blocking. Read and Seek work on that descriptor until Close.
 */
#include "components/LocalMediaFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CLocalMediaFile::~CLocalMediaFile()
{
    Close();
}

bool CLocalMediaFile::LooksLikeUrl(const QString& path)
{
    // scheme "://", the scheme a letter followed by letters, digits, '+', '-' or '.'
    const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (path.isEmpty() || !isLetter(path[0]))
        return false;
    qsizetype i = 1;
    while (i < path.size() && (isLetter(path[i]) || (path[i] >= u'0' && path[i] <= u'9') || path[i] == u'+'
                               || path[i] == u'-' || path[i] == u'.'))
        ++i;
    return path.mid(i, 3) == QLatin1String("://");
}

HRESULT CLocalMediaFile::Open(const QString& path)
{
    Close();
    if (path.isEmpty() || LooksLikeUrl(path))
        return E_INVALIDARG;
    const QByteArray name = QFile::encodeName(path);
    // A NUL byte would cut the C path short, opening a different name.
    if (name.contains('\0'))
        return E_INVALIDARG;

    // Refuse before opening: opening some devices already does something.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? E_FILENOTFOUND : E_ACCESSDENIED;
    if (!S_ISREG(st.st_mode))
        return E_ACCESSDENIED;

    // O_NONBLOCK: should a FIFO have been put in the file's place since, the open does not wait.
    int fd;
    // Interrupted opens are retried.
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT ? E_FILENOTFOUND : E_ACCESSDENIED;
    // The path may have been replaced between stat and open, so the opened descriptor is checked
    // again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return E_ACCESSDENIED;
    }
    // Reads should then block normally. A failing fcntl leaves the flags as they are.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_size = st.st_size;
    return S_OK;
}

// Safe to call repeatedly, since it only closes a descriptor it holds.
void CLocalMediaFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

int CLocalMediaFile::Read(std::uint8_t* buffer, int size)
{
    if (m_fd < 0 || size < 0)
        return -1;
    ssize_t n;
    do
        n = ::read(m_fd, buffer, size_t(size));
    while (n < 0 && errno == EINTR);
    // n is at most size, so the cast to int fits. A zero size reads 0, the same as at the end.
    return n < 0 ? -1 : int(n);
}

std::int64_t CLocalMediaFile::Seek(std::int64_t offset, int whence)
{
    if (m_fd < 0)
        return -1;
    const off_t position = ::lseek(m_fd, off_t(offset), whence);
    return position < 0 ? -1 : std::int64_t(position);
}
