#pragma once

#include <stop_token>
#include <thread>
#include <utility>

// A thread running one loop of its owner's for as long as the owner lives, waiting on the owner's
// own conditions rather than an event loop (that is DedicatedThread): a camera's frame converter.
// The loop ends when its stop token is asked to stop.
class LoopThread final
{
public:
    template <typename Loop>
    explicit LoopThread(Loop loop)
        : m_thread(std::move(loop))
    { }
    LoopThread(const LoopThread &) = delete;
    LoopThread &operator=(const LoopThread &) = delete;
    // Asks the loop to stop and waits for it.
    ~LoopThread() { stop(); }

    // Asks the loop to stop and waits for it; nothing once it has ended.
    void stop()
    {
        m_thread.request_stop();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::jthread m_thread;
};
