#pragma once

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "features/conversion/videoslimming/MacVideoBatchSlimmer.h"
#include "features/conversion/videoslimming/VideoSlimmingQuality.h"
#include "platform/threading/CancellationToken.h"
#include "shared/mactasks/BatchTaskModel.h"

// The video slimming batch: the queue with per-file progress and status, the settings of the
// next run, and the one running batch, whose lanes slim their files one after another.
// GUI thread only; the batch itself runs on threads of its own.
class MacVideoTaskModel final : public BatchTaskModel
{
    Q_OBJECT

public:
    using QueuedVideo = BatchItem;

    explicit MacVideoTaskModel(QObject *parent = nullptr);
    // The video slimming batch of the application, given to the task coordinator by its first use
    // and living as long as the coordinator.
    static MacVideoTaskModel &shared();
    ~MacVideoTaskModel() override;

    // Runs the items without output, unless running, with nothing to run or without history.
    void startRun();
    void retryRun() override { startRun(); }

    VideoSlimmingQuality quality() const { return m_quality; }
    void setQuality(VideoSlimmingQuality quality);
    bool isMuted() const { return m_isMuted; }
    void setMuted(bool muted);

    // Slims one video into the history's output folder with `threads` encoder threads.
    static QString performExport(const QString &path, VideoSlimmingQuality quality, bool isMuted, int threads,
        const CancellationToken &token, const std::function<void(double)> &onProgress);

    // A slimmed video's note: the share saved, or the share it grew by.
    static QString savedText(qint64 inputSize, qint64 outputSize);
    // The summary of a batch in which all `count` videos were slimmed.
    static QString summaryOfAll(qsizetype count, qint64 inputBytes, qint64 outputBytes);

private:
    struct Run;

    void applyProgress();
    void finalize(const QList<MacVideoBatchSlimmer::ItemResult> &results);
    // Shows a file's result on its queue item; false when it is no longer queued.
    bool applyResult(const MacVideoBatchSlimmer::ItemResult &result);

    VideoSlimmingQuality m_quality = VideoSlimmingQuality::standard;
    bool m_isMuted = false;
    std::optional<QUuid> m_activeRunID;
    std::shared_ptr<Run> m_run;
    QTimer m_progressTimer;
};
