#pragma once

#include <cstddef>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer runtime's own count (GCC ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Bytes the process has allocated and not yet freed, in the allocator's own accounting: the C
// library's heaps and mappings, or AddressSanitizer's allocator under it.
inline size_t heapBytesInUse()
{
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// What the process holds now beyond `before` (an earlier heapBytesInUse()); 0 when less.
inline size_t heapGrowthSince(size_t before)
{
    const size_t now = heapBytesInUse();
    return now > before ? now - before : 0;
}
