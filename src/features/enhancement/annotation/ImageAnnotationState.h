#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/annotation/AnnotationCanvasMode.h"
#include "features/enhancement/annotation/AnnotationHistory.h"
#include "features/enhancement/annotation/ImageAnnotationRegistration.h"
#include "features/enhancement/annotation/ImageAnnotationTool.h"

class ProcessingHistoryStore;

namespace ScratchSpace {
class LazyFolder;
}

// The state and operations of the image annotation screen, without widgets: the page and its
// full-screen cover are two views of one state. Picks are staged in a private folder that goes
// with the state (and its last export); decoding and exporting run off the GUI thread.
class ImageAnnotationState final : public QObject
{
    Q_OBJECT

public:
    static inline const QString toolID = QString::fromLatin1(ImageAnnotationRegistration::id);
    static inline const QList<double> zoomValues {1.5, 2.0, 2.5, 3.0};
    static inline const QList<double> sizeValues {0.08, 0.12, 0.18, 0.22};
    static inline const QList<double> strokeValues {0.6, 1.0, 1.4, 2.0};

    struct Hooks
    {
        // Where exports write; the live "Processed Files" folder unless given.
        std::function<FileExportService()> exporter;
    };

    // Opens on `inputPath` (decoded off the GUI thread; a file that is no image leaves no preview
    // and no message) or on nothing.
    explicit ImageAnnotationState(ProcessingHistoryStore &history, const std::optional<QString> &inputPath = {},
        Hooks hooks = {}, QObject *parent = nullptr);
    ~ImageAnnotationState() override;

    int pendingInputLoads() const { return m_pendingInputLoads; }
    const std::optional<QString> &inputURL() const { return m_inputURL; }
    const QImage &preview() const { return m_preview; }
    AnnotationCanvasMode canvasMode() const { return m_canvasMode; }
    int canvasResetID() const { return m_canvasResetID; }
    bool isFullScreen() const { return m_isFullScreen; }
    ImageAnnotationTool tool() const { return m_tool; }
    AnnotationColorChoice colorChoice() const { return m_colorChoice; }
    const QString &text() const { return m_text; }
    double magnifierZoom() const { return m_magnifierZoom; }
    double magnifierRadius() const { return m_magnifierRadius; }
    double strokeScale() const { return m_strokeScale; }
    const AnnotationHistory &history() const { return m_history; }
    std::optional<int> selectedLayerIndex() const { return m_selectedLayerIndex; }
    const std::optional<QString> &resultURL() const { return m_resultURL; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool isExporting() const { return m_isExporting; }
    bool isLoading() const { return m_isLoading; }
    bool isBusy() const { return m_pendingInputLoads > 0 || m_isLoading || m_isExporting; }
    bool isOpening() const { return m_isOpening; }
    // Where picks are staged; empty until the first.
    QString stagingFolder() const;

    // The picker's new selection: starts a load that only applies when it is still the newest.
    void select(const std::optional<QString> &picked);
    void clearError();
    void setFullScreen(bool on);
    void setCanvasMode(AnnotationCanvasMode mode);
    void setText(const QString &text);
    void fitCanvas();

    // Layer operations.
    void addLayer(QPointF unitPoint);
    void changeSelectedTransform(const std::function<void(AnnotationTransform &)> &change);
    void deleteSelectedLayer();
    void rotateSelected();
    void shrinkSelected();
    void enlargeSelected();

    // The tool panel and palette.
    void chooseTool(ImageAnnotationTool tool);
    void chooseZoom(double zoom);
    void chooseSize(double radius);
    void chooseStroke(double scale);
    void chooseColor(AnnotationColorChoice choice);
    // The add title with nothing selected, the update-text title on a selected text layer.
    void textButton();
    bool textButtonUpdates() const { return m_selectedLayerIndex.has_value(); }
    void addToCentre();
    void undo();
    void redoLast();
    void clearAll();
    // Renders and records a new file; nothing without input, while loading or exporting.
    void exportImage();

    // The canvas's callbacks.
    void canvasSelected(std::optional<int> index);
    void canvasAdded(QPointF unitPoint);
    void canvasChanged(int index, const AnnotationLayer &layer);
    void canvasEnded();

    // The canvas's height on the page for a page of `available` size, and in the cover.
    static double pageCanvasHeight(QSizeF available, QSizeF image);
    static double coverCanvasHeight(QSizeF available);

signals:
    void stateChanged();
    void loadFinished();
    void exportFinished();

private:
    void load(const std::optional<QString> &picked, const QUuid &loadID);
    void finishLoad(const QUuid &loadID, const ProcessingOutcome<PickedImageLoader::Staged> &loaded);
    void commit(AnnotationHistory::Layers layers);
    void setSelection(std::optional<int> index);
    void syncSelectedControls();
    bool validSelection() const;
    // Replaces the selected layer by `rewrite` of its base (kept under its transform); false when
    // nothing is selected or `rewrite` does not take that kind.
    bool rewriteSelected(const std::function<std::optional<AnnotationLayer>(const AnnotationLayer &base)> &rewrite);
    void afterUndoOrRedo();
    void changed();

    ProcessingHistoryStore &m_store;
    Hooks m_hooks;
    std::shared_ptr<ScratchSpace::LazyFolder> m_scratch;

    int m_pendingInputLoads = 0;
    std::optional<QString> m_inputURL;
    bool m_inputStaged = false;
    QImage m_preview;
    bool m_isOpening = false;
    AnnotationCanvasMode m_canvasMode = AnnotationCanvasMode::add;
    int m_canvasResetID = 0;
    bool m_isFullScreen = false;
    ImageAnnotationTool m_tool = ImageAnnotationTool::arrow;
    AnnotationColorChoice m_colorChoice = AnnotationColorChoice::red;
    QString m_text;
    double m_magnifierZoom = 2.0;
    double m_magnifierRadius = 0.12;
    double m_strokeScale = 1.0;
    AnnotationHistory m_history;
    std::optional<AnnotationHistory::Layers> m_dragStartLayers;
    QUuid m_selectionLoadID = QUuid::createUuid();
    std::optional<int> m_selectedLayerIndex;
    std::optional<QString> m_resultURL;
    std::optional<ProcessingError> m_error;
    bool m_isExporting = false;
    bool m_isLoading = false;
};
