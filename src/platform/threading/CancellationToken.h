#pragma once

#include <atomic>
#include <exception>
#include <memory>

// Thrown by work that stops because it was cancelled.
class CancellationError final : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// A cancel flag shared between the one who starts work and the work itself;
// copies share the flag. Safe across threads.
class CancellationToken final
{
public:
    CancellationToken()
        : m_flag(std::make_shared<std::atomic_bool>(false))
    { }

    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw CancellationError();
    }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};
