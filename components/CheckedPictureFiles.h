#pragma once
// The picture files whose pixels were last found readable, each known by what fstat says of it
// (device, inode, size, modification and change times), so that the player opened for a picture
// right after its probe does not read the whole file a second time. A file written since has a
// new change time and is checked again. The system stamps those times from a clock that moves in
// ticks of a few milliseconds, so a file changed less than a tick before its check began is not
// kept: a write in the same tick would leave it looking the same. A few files are kept, the
// latest first; any thread may ask.
#include <sys/stat.h>
#include <time.h>

#include <array>
#include <cstddef>
#include <mutex>

class CCheckedPictureFiles
{
public:
    static CCheckedPictureFiles& Instance();

    // The open file (by its descriptor) was found readable as it is now.
    bool WasFoundReadable(int descriptor);
    // The file was found readable by a check that began at checkStarted (from Now()).
    void NoteReadable(int descriptor, const timespec& checkStarted);
    static timespec Now();

private:
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        timespec changed{};
        bool operator==(const Identity& other) const;
    };
    static bool IdentityOf(int descriptor, Identity& identity);

    static constexpr std::size_t kKept = 8;
    std::mutex m_mutex;
    std::array<Identity, kKept> m_files{}; // size -1: an empty place
};
