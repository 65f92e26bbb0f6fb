#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// The lock-guarded state of one asynchronous library request and the one-shot continuation
// waiting for it. Finished once (by a delivery, a failed request id or cancellation), never
// reused. The continuation is resumed outside the lock and at most once.
template <typename Value> class PhotoRequestState final
{
public:
    using Continuation = std::function<void(std::optional<Value>)>;

    PhotoRequestState() = default;
    PhotoRequestState(const PhotoRequestState &) = delete;
    PhotoRequestState &operator=(const PhotoRequestState &) = delete;

    // Stores the waiting continuation, or resumes it at once with nothing when already finished.
    void setContinuation(Continuation waiting)
    {
        {
            std::lock_guard guard(lock);
            if (!isFinished) {
                continuation = std::move(waiting);
                return;
            }
        }
        waiting(std::nullopt);
    }

    // The first result wins; a result before any continuation is dropped.
    void finish(std::optional<Value> value)
    {
        Continuation taken;
        {
            std::lock_guard guard(lock);
            if (isFinished)
                return;
            isFinished = true;
            taken = std::exchange(continuation, nullptr);
        }
        if (taken)
            taken(std::move(value));
    }

    // Stores the manager's request id; answers whether the request was already cancelled.
    bool storeRequestID(std::int32_t id)
    {
        std::lock_guard guard(lock);
        requestID = id;
        return isCancelled;
    }

    // Marks the request cancelled; answers the stored id (0 when none yet).
    std::int32_t markCancelled()
    {
        std::lock_guard guard(lock);
        isCancelled = true;
        return requestID;
    }

private:
    std::mutex lock;
    std::int32_t requestID = 0;
    Continuation continuation;
    bool isCancelled = false;
    bool isFinished = false;
};
