/*
 * Splits relative paths and opens the folders they name one step at a time, keeping one descriptor
 * open between steps.
 */
#include "platform/archive/NoFollowPath.h"

#include <cerrno>

#include <fcntl.h>

namespace NoFollowPath {

QList<QByteArray> components(const QByteArray &relativePath)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : relativePath.split('/')) {
        // A ".." part is kept; callers that must not climb have to reject it themselves.
        if (part.isEmpty() || part == ".")
            continue;
        parts.append(part);
    }
    return parts;
}

UniqueFd openFolder(int root, const QList<QByteArray> &components, qsizetype count)
{
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd current(::openat(root, ".", flags));
    for (qsizetype i = 0; i < count && current.isValid(); ++i) {
        const int next = ::openat(current.get(), components[i].constData(), flags);
        // Replacing the descriptor may change errno, which the caller reads after a failure.
        const int error = errno;
        current.reset(next);
        errno = error;
    }
    return current;
}

} // namespace NoFollowPath
