#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>
#include <variant>

#include "core/services/processing/DeferredRun.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/CancellationToken.h"

// A screen's run over a batch of images: the images on the thread pool, one after another, the run
// listed in DesktopActivityRegistry while it goes, so quitting can cancel it. GUI thread only.
//
// A run started here always finishes, records its outputs and leaves the registry, even when this
// object is destroyed first; `finished` is then simply not emitted.
class ImageBatchRunner : public QObject
{
    Q_OBJECT

public:
    // Stops the run before its next image.
    void cancel();

    bool isProcessing() const { return m_processing; }
    // The error the last finished run's worker call ended with, or none.
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool wasCancelled() const { return m_cancelled; }

Q_SIGNALS:
    // After each handled image.
    void progressChanged(int done, int total);
    // An output was written and handed to the history, for a runner that records as it goes.
    void outputRecorded(const QString &outputPath);
    // After the run's outputs are recorded and its registry entry removed.
    void finished();

protected:
    explicit ImageBatchRunner(QObject *parent);

    // Marks the runner busy and returns the new run's token.
    CancellationToken begin();
    void end(const ProcessingOutcome<std::monostate> &outcome);

private:
    bool m_processing = false;
    CancellationToken m_cancellation;
    std::optional<ProcessingError> m_error;
    bool m_cancelled = false;
};

// The runner of one kind of run, keeping what the last finished run made in a `Result`.
template <typename Result> class ImageBatchRunnerFor : public ImageBatchRunner
{
public:
    // What the last finished run made, also when it failed or was cancelled; replaced as a whole
    // when a run ends.
    const Result &result() const { return m_result; }

protected:
    using ImageBatchRunner::ImageBatchRunner;

    // Starts a run (see DeferredRun::start): `work(Result &, progress, cancellation)` fills the
    // result on the pool, calling `progress(done, total)` after each image; `record(Result &)` runs
    // on the GUI thread when the work ends, also when this runner is gone.
    template <typename Work, typename Record> void launch(Work work, Record record)
    {
        const CancellationToken cancellation = begin();
        const QPointer<ImageBatchRunnerFor> runner(this);
        DeferredRun::start<Result>(
            cancellation,
            [runner](const TaskProgress &progress) {
                if (runner)
                    Q_EMIT runner->progressChanged(int(progress.completed), int(progress.total));
            },
            [work = std::move(work), cancellation](Result &made, const BackgroundCall::ProgressReport &report) {
                work(
                    made,
                    [&report](int done, int total) {
                        report({done, total});
                    },
                    cancellation);
            },
            std::move(record),
            [runner](Result result, const ProcessingOutcome<std::monostate> &outcome) {
                if (!runner)
                    return;
                runner->m_result = std::move(result);
                runner->end(outcome);
            });
    }

private:
    Result m_result;
};
