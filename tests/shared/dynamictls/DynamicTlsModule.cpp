// A module with thread-local storage of its own, loaded by the test after start: each thread's
// block of it is a small heap block that the dynamic loader hands out on the thread's first use.
namespace {
thread_local long slots[6];
} // namespace

extern "C" __attribute__((visibility("default"))) long *orvantaThreadSlots()
{
    return slots;
}
