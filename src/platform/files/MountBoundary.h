#pragma once

#include <cstdint>
#include <optional>

// Where one mount ends and another begins, told by the kernel's mount facts and never by the
// device number alone: a folder bind-mounted from the same file system, or an overlay of the
// same device, shares its device number with the folder it is mounted in. Removals never
// enter or empty a folder these functions name a mount.
namespace MountBoundary {

// Whether the folder open as `child`, found inside the folder open as `parent`, lies on
// another device or is the root of a mount (statx: STATX_ATTR_MOUNT_ROOT, else the mount ids
// of the two, else those /proc gives for the two descriptors). When the system cannot say,
// the answer is yes.
bool crosses(int parent, int child) noexcept;

// The id of the mount that `name`, inside the folder open as `parent`, lies on (a mount at `name`
// itself when there is one), following no link: what tells a bind mount of the same file system,
// which keeps the device number and may keep the inode. Nothing when the system cannot say.
std::optional<std::uint64_t> mountIdAt(int parent, const char *name) noexcept;

// Whether the folder open as `folder` is the root of a mount, or lies on another device than
// its parent folder; yes when the system cannot say.
bool isMountRoot(int folder) noexcept;

} // namespace MountBoundary
