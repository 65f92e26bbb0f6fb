#pragma once

// While at least one of these lives, the C library's allocator serves large blocks (drawn
// pages of tens of megabytes) from its heaps and keeps freed ones for the next page, instead of
// mapping fresh memory for each and unmapping it when freed: the first touch of fresh memory
// costs a page fault every 4 KiB, which for a page drawn by Qt Pdf costs more than the drawing.
// When the last one ends, mapping resumes and free memory goes back to the system.
// Thread-safe; nothing changes with another C library.
class FrameMemoryReuse final
{
public:
    FrameMemoryReuse();
    ~FrameMemoryReuse();
    FrameMemoryReuse(const FrameMemoryReuse &) = delete;
    FrameMemoryReuse &operator=(const FrameMemoryReuse &) = delete;
};
