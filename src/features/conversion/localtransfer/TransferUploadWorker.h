#pragma once

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "features/conversion/localtransfer/TransferUpload.h"

class QObject;

// The threads uploads are parsed and written on.
struct TransferUploadPool
{
    QThreadPool threads;
    // For tests: runs on the worker thread before each job.
    std::function<void()> beforeJob;
};

// Feeds one upload and finishes it on a worker pool, in the order its bytes came, so multipart
// parsing and file writes of a large body stay off the network thread. Results reach
// `receiver`'s thread by queued calls. Dropping the worker cancels it: queued bytes are thrown
// away, no result follows and the upload, with its staging file, goes with the last job.
class TransferUploadWorker final
{
public:
    struct Result
    {
        std::optional<QString> finalName;
        std::exception_ptr error;
    };

    // Bytes queued beyond this: the caller stops reading until `drained` is called.
    static constexpr qint64 queueLimit = 4 * 65'536;
    // An upload up to this size waits for its end before a worker takes it; one whose bytes
    // all wait then is finished on the caller's thread, without a round through the pool.
    static constexpr qint64 smallUploadBytes = TransferUpload::smallBodyBytes;

    TransferUploadWorker(TransferUploadPool *pool, QObject *receiver, std::unique_ptr<TransferUpload> upload,
        std::function<void()> drained);
    TransferUploadWorker(const TransferUploadWorker &) = delete;
    TransferUploadWorker &operator=(const TransferUploadWorker &) = delete;
    ~TransferUploadWorker();

    void feed(const QByteArray &bytes);
    bool isFull() const;
    // After the last bytes: finishes the upload and hands back where it landed or why not.
    void finish(std::function<void(const Result &)> done);
    // After the last bytes: whether no worker has taken any of them and they are few enough
    // to be finished here.
    bool isSmall() const;
    // Finishes a small upload on the caller's thread.
    Result finishHere();

private:
    struct State;
    void startIfDue();
    static void run(const std::shared_ptr<State> &state);
    static void feedUpload(State &state, const QByteArray &bytes);
    static Result complete(State &state);

    TransferUploadPool *m_pool;
    std::shared_ptr<State> m_state;
};
