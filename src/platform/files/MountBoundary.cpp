/*
 * Decides from kernel facts about open descriptors whether a folder begins another mount. mountOf
 * gathers the device, the mount-root flag and the mount id, with fstat and /proc as fallbacks;
 * crosses weighs them in that order, and isMountRoot applies it to a folder and its "..". In those
 * two an unanswered question counts as a boundary, while mountIdAt returns nothing.
 */
#include "platform/files/MountBoundary.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace MountBoundary {

namespace {

struct FolderMount
{
    std::uint64_t device = 0;
    // Unset means the kernel did not say, which crosses must not take for false.
    std::optional<bool> isRoot;
    std::optional<std::uint64_t> mountId;
};

// The mount id /proc gives for an open descriptor, for kernels whose statx has none.
std::optional<std::uint64_t> mountIdFromProc(int fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
    const int info = ::open(path, O_RDONLY | O_CLOEXEC);
    if (info < 0)
        return std::nullopt;
    char text[4096];
    ssize_t got = 0;
    do {
        // One byte is kept back for the terminator that strstr needs.
        got = ::read(info, text, sizeof text - 1);
    } while (got < 0 && errno == EINTR);
    ::close(info);
    if (got <= 0)
        return std::nullopt;
    text[got] = '\0';
    const char *field = std::strstr(text, "mnt_id:");
    if (!field)
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const unsigned long long id = std::strtoull(field + 7, &end, 10);
    // The 7 is the length of "mnt_id:". An `end` still at that point means no digits were read.
    if (errno == 0 && end != field + 7)
        return std::uint64_t(id);
    return std::nullopt;
}

std::optional<FolderMount> mountOf(int fd)
{
    struct statx facts
    {
    };
    FolderMount mount;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MNT_ID, &facts) == 0) {
        mount.device = std::uint64_t(makedev(facts.stx_dev_major, facts.stx_dev_minor));
        // A clear attribute bit means "not a mount root" only if the mask says the attribute is
        // supported.
        if ((facts.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
            mount.isRoot = (facts.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        if ((facts.stx_mask & STATX_MNT_ID) != 0)
            mount.mountId = std::uint64_t(facts.stx_mnt_id);
    } else {
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0)
            return std::nullopt;
        mount.device = std::uint64_t(info.st_dev);
    }
    // The root flag alone settles the question in crosses, so /proc is read only when both facts
    // are missing.
    if (!mount.isRoot && !mount.mountId)
        mount.mountId = mountIdFromProc(fd);
    return mount;
}

} // namespace

bool crosses(int parent, int child) noexcept
{
    const std::optional<FolderMount> outer = mountOf(parent);
    const std::optional<FolderMount> inner = mountOf(child);
    // Also guards the dereferences below.
    if (!outer || !inner || outer->device != inner->device)
        return true;
    if (inner->isRoot)
        return *inner->isRoot;
    if (outer->mountId && inner->mountId)
        return *outer->mountId != *inner->mountId;
    return true;
}

std::optional<std::uint64_t> mountIdAt(int parent, const char *name) noexcept
{
    struct statx facts
    {
    };
    if (::statx(parent, name, AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &facts) == 0 && (facts.stx_mask & STATX_MNT_ID) != 0)
        return std::uint64_t(facts.stx_mnt_id);
    // O_PATH needs no read permission on the entry, and with O_NOFOLLOW it opens a link itself.
    const int fd = ::openat(parent, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::optional<std::uint64_t> id = mountIdFromProc(fd);
    ::close(fd);
    return id;
}

bool isMountRoot(int folder) noexcept
{
    // ".." of a mount's root is the folder it is mounted in, on the mount around it.
    const int parent = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return true;
    // The order of arguments matters: crosses looks at the root flag of its second folder only.
    const bool root = crosses(parent, folder);
    ::close(parent);
    return root;
}

} // namespace MountBoundary
