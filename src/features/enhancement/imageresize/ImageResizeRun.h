#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"

class ProcessingHistoryStore;

// One export at a time on the thread pool; only the latest run may report back.
// The written JPEG is recorded in the history under "image-resize".
class ImageResizeRun final : public QObject
{
    Q_OBJECT

public:
    using ExporterFactory = std::function<FileExportService()>;

    explicit ImageResizeRun(ProcessingHistoryStore &history, ExporterFactory exporter = &FileExportService::live,
        QObject *parent = nullptr);

    // Starts a run and returns true, or returns false without running when a size text is not a
    // whole number (sign and digits only). Sizes outside 1 … 4096 start a run that fails.
    bool start(const QString &inputPath, const QString &width, const QString &height, const QRectF &cropRect,
        int quarterTurns);
    bool isProcessing() const { return m_isProcessing; }

signals:
    void processingChanged(bool processing);
    void succeeded(const QString &outputPath);
    void failed(const ProcessingError &error);

private:
    void apply(const QUuid &generation, const ProcessingOutcome<QString> &outcome);
    void setProcessing(bool processing);

    ProcessingHistoryStore &m_history;
    ExporterFactory m_exporter;
    QUuid m_generation;
    bool m_isProcessing = false;
};
