#include "platform/threading/FrameMemoryReuse.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

std::mutex frameMemoryMutex;
int frameMemoryUsers = 0;

#ifdef __GLIBC__
// Free memory kept at the top of a heap while reusing: a few drawn pages.
constexpr int keptFreeBytes = 512 << 20;
// glibc's own figures: the mappings it allows, and the most its moving trim threshold reaches.
constexpr int defaultMappingCount = 65536;
constexpr int defaultTrimThreshold = 64 << 20;
#endif

} // namespace

FrameMemoryReuse::FrameMemoryReuse()
{
    const std::lock_guard lock(frameMemoryMutex);
    if (frameMemoryUsers++ > 0)
        return;
#ifdef __GLIBC__
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, keptFreeBytes);
#endif
}

FrameMemoryReuse::~FrameMemoryReuse()
{
    const std::lock_guard lock(frameMemoryMutex);
    if (--frameMemoryUsers > 0)
        return;
#ifdef __GLIBC__
    mallopt(M_MMAP_MAX, defaultMappingCount);
    mallopt(M_TRIM_THRESHOLD, defaultTrimThreshold);
    malloc_trim(0);
#endif
}
