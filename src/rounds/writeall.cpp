/*
 * Writes every byte to the descriptor, resuming after interrupted or partial writes; returns 0,
 * the errno, or EIO on a write of zero bytes.
 */
#include "rounds/writeall.h"

#include <cerrno>
#include <unistd.h>

namespace rounds {

int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

} // namespace rounds
