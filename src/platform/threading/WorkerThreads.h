#pragma once

// How many threads a pool or encoder of ours keeps busy: the machine's processor count
// unless the process asked for fewer (a test program shares the machine with its siblings).
namespace WorkerThreads {

int idealCount();
// A count of 0 or less goes back to the machine's processor count.
void setIdealCount(int count);

} // namespace WorkerThreads
