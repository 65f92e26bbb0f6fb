#include "platform/threading/LoopThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

TEST(LoopThread, TheLoopRunsOnItsOwnThreadUntilStoppedAndIsWaitedFor)
{
    std::mutex mutex;
    std::condition_variable_any changed;
    bool started = false;
    std::atomic_bool ended = false;
    std::thread::id loopThread;
    {
        LoopThread loop([&](std::stop_token stop) {
            std::unique_lock lock(mutex);
            started = true;
            loopThread = std::this_thread::get_id();
            changed.notify_all();
            // Waits until asked to stop: only the stop request ends it.
            changed.wait(lock, stop, [] { return false; });
            ended = true;
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
        EXPECT_FALSE(ended.load());
    }
    EXPECT_TRUE(ended.load());
    EXPECT_NE(loopThread, std::this_thread::get_id());
}
