#pragma once
// An open local regular file, the only kind of input the media components read.
//
// The path is checked before it is opened and the open descriptor again, so a FIFO, a device, a
// directory or a socket is never read (a FIFO would block, a device could be endless), and nothing
// is ever handed to a library that might treat the text as a URL.
#include "components/Component.h"

#include <QString>
#include <cstdint>

class CLocalMediaFile
{
public:
    CLocalMediaFile() = default;
    ~CLocalMediaFile();
    CLocalMediaFile(const CLocalMediaFile&) = delete;
    CLocalMediaFile& operator=(const CLocalMediaFile&) = delete;

    // E_INVALIDARG for an empty path or one that looks like a URL ("scheme://..."),
    // E_FILENOTFOUND for a missing file, E_ACCESSDENIED for anything but a readable regular file.
    HRESULT Open(const QString& path);
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    // Size when opened.
    std::int64_t Size() const { return m_size; }

    // Reads up to size bytes at the current position: the count read, 0 at the end, -1 on error.
    int Read(std::uint8_t* buffer, int size);
    // lseek semantics (SEEK_SET, SEEK_CUR, SEEK_END): the new position, -1 on error.
    std::int64_t Seek(std::int64_t offset, int whence);

    static bool LooksLikeUrl(const QString& path);

private:
    int m_fd = -1;
    std::int64_t m_size = 0;
};
