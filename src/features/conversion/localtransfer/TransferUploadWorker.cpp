/*
 * Runs one upload's parsing and writing as pool jobs fed from a queue behind a mutex. feed() and
 * finish() record work, and startIfDue() starts a job if none is running; that job takes chunks
 * one at a time, which keeps their order. The state is shared by the worker, its job and the
 * posted calls, so it lives on when the worker is dropped. After the last feed() the caller uses
 * finish(), or finishHere() when isSmall() allows it.
 */
#include "features/conversion/localtransfer/TransferUploadWorker.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

#include <deque>
#include <stdexcept>

#include "features/conversion/localtransfer/TransferUpload.h"
#include "platform/threading/BackgroundCall.h"

struct TransferUploadWorker::State
{
    QMutex lock;
    // Cleared under the lock when the worker is dropped; a job posts to it only under the lock.
    QObject *receiver = nullptr;
    std::deque<QByteArray> queue;
    qint64 queued = 0;
    bool running = false;
    // A job has been started on the pool.
    bool started = false;
    bool finishing = false;
    bool cancelled = false;
    std::function<void()> drained;
    std::function<void(const Result &)> done;
    // Touched only by the one running job, or by the owner while none runs.
    std::unique_ptr<TransferUpload> upload;
    // The first failure, kept until complete() hands it out; `upload` is gone from then on.
    std::exception_ptr error;
};

TransferUploadWorker::TransferUploadWorker(
    TransferUploadPool *pool, QObject *receiver, std::unique_ptr<TransferUpload> upload, std::function<void()> drained)
    : m_pool(pool)
    , m_state(std::make_shared<State>())
{
    m_state->receiver = receiver;
    m_state->upload = std::move(upload);
    m_state->drained = std::move(drained);
}

TransferUploadWorker::~TransferUploadWorker()
{
    // Declared before the locker, so it is destroyed after the unlock and the removal of a staging
    // file does not hold the lock. While a job runs, the upload is left to it.
    std::unique_ptr<TransferUpload> dropped;
    QMutexLocker locker(&m_state->lock);
    m_state->cancelled = true;
    m_state->receiver = nullptr;
    m_state->queue.clear();
    if (!m_state->running)
        dropped = std::move(m_state->upload);
}

void TransferUploadWorker::feed(const QByteArray &bytes)
{
    // run() takes an empty chunk as the sign to finish, so none may enter the queue.
    if (bytes.isEmpty())
        return;
    {
        QMutexLocker locker(&m_state->lock);
        m_state->queue.push_back(bytes);
        m_state->queued += bytes.size();
    }
    startIfDue();
}

bool TransferUploadWorker::isFull() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->queued >= queueLimit;
}

void TransferUploadWorker::finish(std::function<void(const Result &)> done)
{
    {
        QMutexLocker locker(&m_state->lock);
        m_state->finishing = true;
        m_state->done = std::move(done);
    }
    startIfDue();
}

bool TransferUploadWorker::isSmall() const
{
    QMutexLocker locker(&m_state->lock);
    return !m_state->started && m_state->queued <= smallUploadBytes;
}

// Uses the upload without the lock, so isSmall() must have been true and finish() not called; no
// job exists then.
TransferUploadWorker::Result TransferUploadWorker::finishHere()
{
    std::deque<QByteArray> queue;
    {
        QMutexLocker locker(&m_state->lock);
        queue.swap(m_state->queue);
        m_state->queued = 0;
    }
    for (const QByteArray &bytes : queue)
        feedUpload(*m_state, bytes);
    return complete(*m_state);
}

// With 40,000 bytes queued and no finish() yet nothing starts; 30,000 more make 70,000, past the
// limit of 65,536, and a job does.
void TransferUploadWorker::startIfDue()
{
    {
        QMutexLocker locker(&m_state->lock);
        // A small upload goes in one job with its finish.
        if (m_state->running || (!m_state->finishing && m_state->queued < smallUploadBytes))
            return;
        m_state->running = true;
        m_state->started = true;
    }
    std::shared_ptr<State> state = m_state;
    BackgroundCall::detach(
        [state, hook = m_pool->beforeJob] {
            if (hook)
                hook();
            run(state);
        },
        &m_pool->threads);
}

void TransferUploadWorker::run(const std::shared_ptr<State> &state)
{
    for (;;) {
        QByteArray bytes;
        bool wasFull = false;
        {
            QMutexLocker locker(&state->lock);
            if (state->cancelled) {
                state->running = false;
                locker.unlock();
                state->upload.reset();
                return;
            }
            // `running` is cleared under the lock that saw the empty queue. A feed() at the same
            // moment is either seen here or finds `running` false and starts a new job, so no
            // chunk is left lying.
            if (state->queue.empty() && !state->finishing) {
                state->running = false;
                return;
            }
            if (!state->queue.empty()) {
                bytes = std::move(state->queue.front());
                state->queue.pop_front();
                // Ends up true only for the chunk that takes the queue below the limit: 270,000
                // bytes less 16,384 gives 253,616, under 262,144, so `drained` is posted once per
                // crossing.
                wasFull = state->queued >= queueLimit;
                state->queued -= bytes.size();
                wasFull = wasFull && state->queued < queueLimit;
            }
        }
        if (bytes.isEmpty()) {
            // Runs outside the lock, with `running` still true so that the destructor leaves the
            // upload alone.
            const Result result = complete(*state);
            QMutexLocker locker(&state->lock);
            state->running = false;
            if (state->receiver) {
                QMetaObject::invokeMethod(
                    state->receiver,
                    [state, result] {
                        // Dropped after this was posted: nobody waits for it.
                        std::function<void(const Result &)> done;
                        {
                            // The callback is copied under the lock and called after its release,
                            // because it may call feed() or drop the worker, and both take the
                            // same non-recursive mutex.
                            QMutexLocker guard(&state->lock);
                            if (!state->cancelled)
                                done = state->done;
                        }
                        if (done)
                            done(result);
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        feedUpload(*state, bytes);
        if (wasFull) {
            QMutexLocker locker(&state->lock);
            if (state->receiver) {
                QMetaObject::invokeMethod(
                    state->receiver,
                    [state] {
                        std::function<void()> drained;
                        {
                            QMutexLocker guard(&state->lock);
                            if (!state->cancelled)
                                drained = state->drained;
                        }
                        if (drained)
                            drained();
                    },
                    Qt::QueuedConnection);
            }
        }
    }
}

// After a failure later chunks are discarded. Resetting the upload drops its staging file right
// away, without waiting for the finish.
void TransferUploadWorker::feedUpload(State &state, const QByteArray &bytes)
{
    if (state.error)
        return;
    try {
        state.upload->feed(bytes);
    } catch (...) {
        state.error = std::current_exception();
        state.upload.reset();
    }
}

TransferUploadWorker::Result TransferUploadWorker::complete(State &state)
{
    Result result;
    if (state.error) {
        result.error = state.error;
    } else {
        try {
            if (!state.upload)
                throw std::runtime_error("no upload");
            result.finalName = state.upload->finish();
        } catch (...) {
            result.error = std::current_exception();
        }
    }
    // Dropped before the result is handed on, so the removal of an unplaced staging file comes
    // first.
    state.upload.reset();
    return result;
}
