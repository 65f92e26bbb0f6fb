#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/videotogif/GIFExportResult.h"
#include "features/enhancement/videotogif/GIFQualityPreset.h"
#include "features/enhancement/videotogif/VideoToGIFRegistration.h"
#include "features/enhancement/videotogif/VideoToGIFService.h"

class ProcessingHistoryStore;

// What the video-to-GIF screen holds, without widgets: one movie file with its duration, size
// and stored dimensions, a trim of up to 15 s, a preset or custom frame rate and size, the loop
// mode, and the GIF made on the state's own service, recorded in the history. A running export
// stops when the state goes. GUI thread only.
class VideoToGIFState final : public QObject
{
    Q_OBJECT

public:
    static constexpr auto toolID = VideoToGIFRegistration::id;

    explicit VideoToGIFState(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ~VideoToGIFState() override;

    // Records the video and examines it off the GUI thread.
    void loadVideo(const QString &path);

    void setTrimStart(double seconds);
    void setTrimDuration(double seconds);
    void setPreset(GIFQualityPreset preset);
    void setCustomFPS(qint64 fps);
    void setCustomMaxPixel(qint64 pixels);
    void setLoopCount(qint64 count);

    // One run; does nothing without a video.
    void generateGIF();
    // A progress report of the running export.
    void applyProgress(double fraction);

    const std::optional<QString> &sourcePath() const { return m_sourcePath; }
    const QString &videoTitle() const { return m_videoTitle; }
    double sourceDuration() const { return m_sourceDuration; }
    qint64 sourceSize() const { return m_sourceSize; }
    QSize sourceDimensions() const { return m_sourceDimensions; }
    double trimStart() const { return m_trimStart; }
    double trimDuration() const { return m_trimDuration; }
    GIFQualityPreset selectedPreset() const { return m_selectedPreset; }
    qint64 customFPS() const { return m_customFPS; }
    qint64 customMaxPixel() const { return m_customMaxPixel; }
    qint64 loopCount() const { return m_loopCount; }
    qint64 currentFPS() const;
    qint64 currentMaxPixel() const;
    // The frames the trim label promises: ceil(currentFPS × trimDuration).
    qint64 estimatedFrames() const;
    // The ranges of the start and length sliders, in seconds.
    std::pair<double, double> startRange() const;
    std::pair<double, double> lengthRange() const;

    bool isLoadingInput() const { return m_isLoadingInput; }
    // The chosen video was read and has a length: only then is there a clip to make a GIF of.
    bool isSourceReadable() const { return m_isSourceReadable; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const { return m_isLoadingInput || m_isProcessing; }
    double progress() const { return m_progress; }
    const std::optional<GIFExportResult> &exportResult() const { return m_exportResult; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    QString generateTitle() const;

Q_SIGNALS:
    void changed();
    // The result was replaced or taken away.
    void resultChanged();

private:
    void finishExamination(
        int generation, const QString &path, const std::optional<double> &duration, QSize size, qint64 bytes);
    void finishExport(const ProcessingOutcome<GIFExportResult> &outcome);
    void settingChanged();
    void setResult(const std::optional<GIFExportResult> &result);

    ProcessingHistoryStore &m_history;
    VideoToGIFService m_service;

    std::optional<QString> m_sourcePath;
    double m_sourceDuration = 0;
    qint64 m_sourceSize = 0;
    QSize m_sourceDimensions {0, 0};
    QString m_videoTitle;
    double m_trimStart = 0;
    double m_trimDuration = 3;
    GIFQualityPreset m_selectedPreset = GIFQualityPreset::balanced;
    qint64 m_customFPS = 15;
    qint64 m_customMaxPixel = 640;
    qint64 m_loopCount = 0;
    bool m_isLoadingInput = false;
    bool m_isSourceReadable = false;
    bool m_isProcessing = false;
    double m_progress = 0;
    std::optional<GIFExportResult> m_exportResult;
    std::optional<ProcessingError> m_error;
    int m_loadGeneration = 0;
};
