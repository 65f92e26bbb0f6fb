#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/CancellationToken.h"
#include "core/services/ProcessingHistoryStore.h"
#include "core/services/VideoSlimmingQuality.h"
#include "shared/mactasks/MacBatchTaskModel.h"
#include "shared/mactasks/MacVideoBatchSlimmer.h"

class MacSecurityScopedAccess;

// The video slimming batch: the queue with per-file progress and status, the settings of the
// next run, and the one running batch, whose lanes slim their files one after another.
// GUI thread only; the batch itself runs on threads of its own.
class MacVideoTaskModel final : public MacBatchTaskModel
{
    Q_OBJECT

public:
    using QueuedVideo = MacBatchItem;

    explicit MacVideoTaskModel(QObject *parent = nullptr);
    ~MacVideoTaskModel() override;

    // Adds the supported videos that exist and are not queued yet; does not start a run.
    void enqueue(const QStringList &paths);
    // Runs the items without output, unless running, with nothing to run or without history.
    void startRun();
    // Empties the queue and releases the inputs; nothing while running. Keeps `errorMessage`.
    void clear() override;

    VideoSlimmingQuality quality() const { return m_quality; }
    void setQuality(VideoSlimmingQuality quality);
    bool isMuted() const { return m_isMuted; }
    void setMuted(bool muted);
    int laneCount() const { return m_laneCount; }
    void setLaneCount(int count);

    const std::optional<QString> &summaryText() const { return m_summaryText; }
    const std::optional<QString> &firstOutputURL() const { return m_firstOutputURL; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &message);

    ProcessingHistoryStore *modelContext() const { return m_modelContext; }
    void setModelContext(ProcessingHistoryStore *history) { m_modelContext = history; }

    // Slims one video into the history's output folder with `threads` encoder threads.
    static QString performExport(const QString &path, VideoSlimmingQuality quality, bool isMuted, int threads,
                                 const CancellationToken &token, const std::function<void(double)> &onProgress);

    // The status of an item at `fraction`: the whole percent followed by "%".
    static QString percentText(double fraction);

Q_SIGNALS:
    // Settings, summary, first output or error changed.
    void stateChanged();

private:
    struct Run;

    void applyProgress();
    void finalize(const QList<MacVideoBatchSlimmer::ItemResult> &results);
    // Shows a file's result on its queue item; false when it is no longer queued.
    bool applyResult(const MacVideoBatchSlimmer::ItemResult &result);
    qsizetype indexOf(const QString &path) const;

    VideoSlimmingQuality m_quality = VideoSlimmingQuality::standard;
    bool m_isMuted = false;
    int m_laneCount = 2;
    std::optional<QString> m_summaryText;
    std::optional<QString> m_firstOutputURL;
    std::optional<QString> m_errorMessage;
    std::optional<QUuid> m_activeRunID;
    std::shared_ptr<Run> m_run;
    QPointer<ProcessingHistoryStore> m_modelContext;
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> m_inputAccess;
    QTimer m_progressTimer;
};
