#pragma once

#include <QDate>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/imagewatermark/ImageWatermarkStyle.h"
#include "platform/threading/Clock.h"

class ProcessingHistoryStore;

namespace ScratchSpace {
class LazyFolder;
}

// The state and operations of the watermark screen, without widgets. Lives on the GUI thread;
// copying the picked photos, preview renders and the export run on the pool and come back by
// queued calls. Input copies go to a private folder that goes with the model and its last export.
class ImageWatermarkViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class ContentSource { presets, custom, date };
    static QList<ContentSource> contentSources();
    static QString rawValue(ContentSource source);
    static std::optional<ContentSource> contentSourceFromRawValue(const QString &raw);
    static QString title(ContentSource source);

    struct Hooks
    {
        // Where exports write; the live "Processed Files" folder unless given.
        std::function<FileExportService()> exporter;
        // Today's date is this clock's.
        Clock *clock = &Clock::system();
        // The longer side of the copy the preview is drawn on.
        int previewDimension = 1080;
    };

    explicit ImageWatermarkViewModel(ProcessingHistoryStore &history, QObject *parent = nullptr);
    ImageWatermarkViewModel(ProcessingHistoryStore &history, Hooks hooks, QObject *parent = nullptr);
    ~ImageWatermarkViewModel() override;

    int pendingInputLoads() const { return m_pendingInputLoads; }
    const QStringList &inputURLs() const { return m_inputURLs; }
    // The first loaded photo that decodes, upright and shrunk for the preview; null when none.
    const QImage &previewImage() const { return m_previewImage; }
    // Its full size, from which the watermark's measures are taken.
    QSize previewSourceSize() const { return m_previewSourceSize; }
    // The preview with the current watermark; null until its first render comes back.
    const QImage &renderedPreview() const { return m_renderedPreview; }
    quint64 previewGeneration() const { return m_previewGeneration; }

    ContentSource source() const { return m_source; }
    const QString &selectedPreset() const { return m_selectedPreset; }
    const QString &customText() const { return m_customText; }
    ImageWatermarkCorner corner() const { return m_corner; }
    ImageWatermarkColor color() const { return m_color; }
    double opacity() const { return m_opacity; }
    double density() const { return m_density; }
    bool removesMetadata() const { return m_removesMetadata; }
    const QStringList &resultURLs() const { return m_resultURLs; }
    // Whether the shown results were written with the metadata removed.
    bool resultRemovedMetadata() const { return m_resultRemovedMetadata; }
    bool isProcessing() const { return m_isProcessing; }
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isProcessing; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    void clearError();

    // Each change of a setting empties the results and redraws the preview.
    void setSource(ContentSource source);
    void setSelectedPreset(const QString &preset);
    // A preset chip: the preset, and the tiled layout.
    void choosePreset(const QString &preset);
    void setCustomText(const QString &text);
    void setCorner(ImageWatermarkCorner corner);
    void setColor(ImageWatermarkColor color);
    void setOpacity(double opacity);
    void setDensity(double density);
    void setRemovesMetadata(bool removes);

    QStringList antiTheftPresets() const;
    QString todayText() const;
    QString watermarkContent() const;
    ImageWatermarkStyle currentStyle() const;

    // Copies the picked files in order; an empty list changes nothing.
    void load(const QStringList &pickedPaths);
    // Watermarks every input into "Processed Files" and records the outputs; nothing without inputs.
    void startExport();

    // Where the input copies go; empty until the first load.
    QString scratchFolder() const;

    // A slider value as shown: the percentage of its nearest step of 0.05.
    static int percent(double value);
    static QString densityHintKey(double density);

signals:
    void stateChanged();
    void renderedPreviewChanged();
    void loadFinished();
    void exportFinished();

private:
    struct Loaded;
    void finishLoad(const Loaded &loaded);
    void settingChanged();
    void renderPreview();

    ProcessingHistoryStore &m_history;
    Hooks m_hooks;
    std::shared_ptr<ScratchSpace::LazyFolder> m_scratch;

    int m_pendingInputLoads = 0;
    QStringList m_inputURLs;
    QImage m_previewImage;
    QSize m_previewSourceSize;
    QImage m_renderedPreview;
    quint64 m_previewGeneration = 0;
    ContentSource m_source = ContentSource::presets;
    QString m_selectedPreset;
    QString m_customText;
    ImageWatermarkCorner m_corner = ImageWatermarkCorner::tiled;
    ImageWatermarkColor m_color = ImageWatermarkColor::white;
    double m_opacity = 0.85;
    double m_density = 1.0;
    bool m_removesMetadata = true;
    QStringList m_resultURLs;
    bool m_resultRemovedMetadata = true;
    bool m_isProcessing = false;
    std::optional<ProcessingError> m_error;
};
