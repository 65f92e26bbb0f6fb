#include "platform/threading/ForkJoinLanes.h"

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

TEST(ForkJoinLanes, EveryLaneRunsOnceAndAllHaveEndedOnReturn)
{
    for (int count : {0, 1, 2, 5}) {
        std::mutex mutex;
        std::multiset<int> ran;
        std::atomic_int ended {0};
        ForkJoinLanes::run(count, [&](int lane) {
            {
                const std::lock_guard lock(mutex);
                ran.insert(lane);
            }
            ++ended;
        });
        EXPECT_EQ(ended.load(), count);
        std::multiset<int> expected;
        for (int lane = 0; lane < count; ++lane)
            expected.insert(lane);
        EXPECT_EQ(ran, expected) << count << " lanes";
    }
}

TEST(ForkJoinLanes, LanesRunSideBySideAndAreJoinedWhenLeft)
{
    // Each lane waits for all the others, so the lanes cannot run one after another.
    constexpr int count = 4;
    std::latch together(count);
    std::atomic_int ended {0};
    std::set<std::thread::id> threads;
    std::mutex mutex;
    {
        ForkJoinLanes::Lanes lanes(count, [&](int) {
            together.arrive_and_wait();
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++ended;
        });
    }
    EXPECT_EQ(ended.load(), count);
    EXPECT_EQ(threads.size(), std::size_t(count));
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}
