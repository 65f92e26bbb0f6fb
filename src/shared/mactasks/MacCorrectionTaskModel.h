#pragma once

#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/threading/CancellationToken.h"
#include "core/models/DocumentFilterMode.h"
#include "shared/mactasks/BatchTaskModel.h"
#include "shared/mactasks/MacDocumentScanBatchEngine.h"

class MacSecurityScopedAccess;

// The batch scan correction: the queue of page photos, the filter, lanes and output folder of the
// next run, and the one running batch. The pages are straightened by the page step the scan
// correction tool installs; the batch runs on threads of its own. GUI thread only.
class MacCorrectionTaskModel final : public BatchTaskModel
{
    Q_OBJECT

public:
    using QueuedImage = BatchItem;
    // Straightens one page photo with `filter` and stores it in `directory` (the default folder
    // when none) through the engine's writeOutput.
    using PageStep = std::function<MacDocumentScanBatchEngine::ProcessOutcome(const QString &input,
        const MacDocumentScanBatchEngine::ProgressSink &sink, DocumentFilterMode filter,
        const std::optional<QString> &directory, const CancellationToken &token)>;

    explicit MacCorrectionTaskModel(QObject *parent = nullptr);
    ~MacCorrectionTaskModel() override;

    // Chooses the output folder (none: the default one); ignored while running.
    void selectOutputDirectory(const std::optional<QString> &directory);
    // Runs the rows without output, unless running, with nothing to run, without history or
    // without a page step.
    void startRun();
    void retryRun() override { startRun(); }
    // Empties the queue and the summary; nothing while running. Keeps the folder and the error.
    void clear() override;

    DocumentFilterMode filterMode() const { return m_filterMode; }
    void setFilterMode(DocumentFilterMode mode);
    const std::optional<QString> &outputDirectory() const { return m_outputDirectory; }

    void setPageStep(PageStep step) { m_pageStep = std::move(step); }
    // Replaces the page step for every later run; a test seam.
    void setProcessOverride(MacDocumentScanBatchEngine::Process process) { m_processOverride = std::move(process); }

private:
    void applyProgress(const QUuid &runID, const QString &path, double value);
    void finalize(const QList<MacDocumentScanBatchEngine::ItemResult> &results);

    DocumentFilterMode m_filterMode = DocumentFilterMode::enhanced;
    std::optional<QString> m_outputDirectory;
    std::optional<QUuid> m_activeRunID;
    std::optional<CancellationToken> m_token;
    PageStep m_pageStep;
    MacDocumentScanBatchEngine::Process m_processOverride;
    std::vector<std::shared_ptr<MacSecurityScopedAccess>> m_completedOutputAccess;
    std::shared_ptr<MacSecurityScopedAccess> m_directoryAccess;
};
