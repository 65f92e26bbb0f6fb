#pragma once

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/imageenhance/ImageEnhancementPreset.h"
#include "features/enhancement/imageenhance/ImageEnhancementSettings.h"
#include "platform/ui/HapticFeedback.h"

class ProcessingHistoryStore;

namespace ScratchSpace {
class LazyFolder;
}

// The state and operations of the photo adjustment screen, without widgets. Lives on the GUI
// thread; decoding, renders and the export run on pools and come back by queued calls. A photo
// is copied into a private scratch folder that goes when the model and its last export are gone.
class ImageEnhancementViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Slider { brightness, contrast, saturation, temperature, highlights, shadows, sharpness };

    struct Hooks
    {
        // The wait that gathers a burst of changes into one preview render.
        std::chrono::milliseconds previewDelay {60};
        // Runs on the worker thread as each preview render starts (a test seam).
        std::function<void(const ImageEnhancementSettings &)> previewRenderStarted;
        // Runs on the worker thread as the thumbnails of a photo start (a test seam).
        std::function<void()> thumbnailsStarted;
        // Where exports write; the live "Processed Files" folder unless given.
        std::function<FileExportService()> exporter;
    };

    explicit ImageEnhancementViewModel(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ImageEnhancementViewModel(ProcessingHistoryStore &history, Hooks hooks, QObject *parent = nullptr);
    ~ImageEnhancementViewModel() override;

    int pendingInputLoads() const { return m_pendingInputLoads; }
    const QString &inputURL() const { return m_inputURL; }
    const QImage &previewImage() const { return m_previewImage; }
    const QImage &thumbnailBaseImage() const { return m_thumbnailBaseImage; }
    const std::vector<ImageAutomaticFilter> &automaticFilters() const { return m_automaticFilters; }
    float value(Slider slider) const;
    std::optional<ImageEnhancementPreset> selectedPreset() const { return m_selectedPreset; }
    const QMap<ImageEnhancementPreset, QImage> &presetThumbnails() const { return m_presetThumbnails; }
    const QImage &adjustedPreview() const { return m_adjustedPreview; }
    const QUuid &previewGeneration() const { return m_previewGeneration; }
    bool isPreviewPending() const { return m_previewTimer.isActive(); }
    const QString &resultURL() const { return m_resultURL; }
    bool isProcessing() const { return m_isProcessing; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    void clearError();

    // Compare and zoom state of the preview, reset by looks and new photos.
    bool isPressingToCompare() const { return m_isPressingToCompare; }
    bool isCompareLocked() const { return m_isCompareLocked; }
    void setPressingToCompare(bool pressing);
    void setCompareLocked(bool locked);
    double zoomScale() const { return m_zoomScale; }
    std::optional<double> pinchStartScale() const { return m_pinchStartScale; }
    QPointF panOffset() const { return m_panOffset; }
    QPointF lastPanOffset() const { return m_lastPanOffset; }
    void setZoom(double scale, std::optional<double> pinchStartScale, QPointF panOffset, QPointF lastPanOffset);

    // The current adjustment, assembled from the state as it stands.
    ImageEnhancementSettings settings() const;
    // Whether the current corrections, look or sliders change the picture at all.
    bool hasAdjustments() const;

    // A slider moved or a row reset: clears the look mark, and refreshes when the settings change.
    void setValue(Slider slider, float value);

    // Loads the photo at `pickedPath`; nothing happens for none.
    void load(const std::optional<QString> &pickedPath);
    void refreshPreview(bool invalidateResult);
    void generatePresetThumbnails();
    void apply(ImageEnhancementPreset preset);
    void applyAutoEnhance();
    void enhance();
    // The screen went away: the waiting refresh stops and no render under way reaches the state.
    void cancelPreviewRefresh();

    const HapticFeedback &haptics() const { return m_haptics; }
    // Where the input copies go; empty until the first photo.
    QString scratchFolder() const;

signals:
    void stateChanged();
    void adjustedPreviewChanged();
    void presetThumbnailsChanged();
    void loadFinished();
    void processingChanged(bool processing);
    void resultURLChanged();
    void errorChanged();

private:
    struct Loaded;
    void finishLoad(const ProcessingOutcome<Loaded> &outcome);
    void renderPreview();
    void setResultURL(const QString &path);
    void setError(std::optional<ProcessingError> error);
    void setProcessing(bool processing);
    void applySettingsChange(const ImageEnhancementSettings &before);

    ProcessingHistoryStore &m_history;
    Hooks m_hooks;
    std::shared_ptr<ScratchSpace::LazyFolder> m_scratch;
    QThreadPool m_thumbnailPool;
    QTimer m_previewTimer;
    HapticFeedback m_haptics;

    int m_pendingInputLoads = 0;
    QString m_inputURL;
    QImage m_previewImage;
    QImage m_thumbnailBaseImage;
    std::vector<ImageAutomaticFilter> m_automaticFilters;
    ImageEnhancementSettings m_sliders;
    std::optional<ImageEnhancementPreset> m_selectedPreset = ImageEnhancementPreset::original;
    QMap<ImageEnhancementPreset, QImage> m_presetThumbnails;
    QImage m_adjustedPreview;
    QUuid m_previewGeneration = QUuid::createUuid();
    double m_zoomScale = 1;
    std::optional<double> m_pinchStartScale;
    QPointF m_panOffset;
    QPointF m_lastPanOffset;
    bool m_isPressingToCompare = false;
    bool m_isCompareLocked = false;
    QString m_resultURL;
    bool m_isProcessing = false;
    std::optional<ProcessingError> m_error;
};
