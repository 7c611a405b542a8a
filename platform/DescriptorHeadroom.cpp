/*
 * Answers by opening /dev/null read-only up to count times, retrying opens cut short by a signal,
 * then closing every descriptor it got; a count of zero or less opens nothing and answers true.
 */
#include "platform/DescriptorHeadroom.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

bool HasDescriptorHeadroom(int count)
{
    std::vector<int> opened;
    opened.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    bool room = true;
    while (room && static_cast<int>(opened.size()) < count) {
        int fd;
        do
            fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            room = false;
        else
            opened.push_back(fd);
    }
    for (const int fd : opened)
        ::close(fd);
    return room;
}
