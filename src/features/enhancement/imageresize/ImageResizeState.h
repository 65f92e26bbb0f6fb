#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "core/services/processing/ErrorChannel.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/imageresize/CropGeometry.h"
#include "features/enhancement/imageresize/ImageResizeRegistration.h"
#include "platform/files/ScratchSpace.h"

class ProcessingHistoryStore;

// What the crop and resize screen knows and does, without widgets: the picked photo (a private
// copy in a scratch folder of its own, removed with the state) and its preview, the crop box,
// turns, zoom and size fields, the export run and its result. One run at a time on the thread
// pool; only the latest may report back, and its JPEG is recorded in the history under
// "image-resize". A run is one call of the service with no point to stop at: it is not
// cancelled, and when the state goes first its outcome goes nowhere. GUI thread only.
class ImageResizeState final : public QObject
{
    Q_OBJECT

public:
    using ExporterFactory = std::function<FileExportService()>;

    static constexpr int previewLongestSide = 2048;
    static inline const QString toolID = QString::fromLatin1(ImageResizeRegistration::id);
    static inline const QString uiTestingArgument = QStringLiteral("-ui-testing-image-resize-ready");

    explicit ImageResizeState(ProcessingHistoryStore &history, ExporterFactory exporter = &FileExportService::live,
        QObject *parent = nullptr);
    ~ImageResizeState() override;

    // The picked file at `path`; a file that is no image keeps the current photo and fails.
    // Returns whether it was taken.
    bool load(const QString &path);
    // With the UI-testing argument and no photo yet, a generated 800 × 600 photo.
    void prepareUITestingImage(const QStringList &arguments);

    // Zoom 1 and the box fitted to the size fields; the result stays.
    void refit();
    void rotateClockwise();
    void resetRotation();
    void applySocialPreset(SocialCropPreset preset);
    void setKeepsAspectRatio(bool keeps);
    // A size field's text as the user typed it.
    void setWidthText(const QString &text);
    void setHeightText(const QString &text);
    void zoomOut();
    void zoomIn();
    void resetZoom();
    void fillWholePicture();
    // The canvas or a ratio chip changed `editableGeometry()` in place; `fieldsWritten` when the
    // size fields were rewritten.
    void geometryEdited(bool fieldsWritten);
    // The full-screen editor's "完成": `writeBack` writes its box, turns, zoom and fields into the
    // geometry; the result goes when any of them changed.
    void commitFullScreenEdit(const std::function<void(CropGeometry &)> &writeBack);
    // Starts a run with the current box, turns and size fields, unless there is no photo or a
    // size is not a whole number. Sizes outside 1 … 4096 start a run that fails.
    void startResize();

    const CropGeometry &geometry() const { return m_geometry; }
    // The geometry the inline canvas and the ratio chips edit in place.
    CropGeometry &editableGeometry() { return m_geometry; }
    const QImage &preview() const { return m_preview; }
    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<QSizeF> &originalPixelSize() const { return m_originalPixelSize; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    bool isProcessing() const { return m_isProcessing; }
    // Loading the photo or a run failed.
    ErrorChannel &errors() { return m_errors; }
    const ErrorChannel &errors() const { return m_errors; }
    // Why the run cannot start with the size fields as they are; empty when it can.
    QString runBlockReason() const;
    QString temporaryFolder() const { return m_temporary.path(); }
    // The file's pixel size with orientations 5 to 8 swapping the sides.
    static std::optional<QSizeF> readOriginalPixelSize(const QString &path);

signals:
    // The geometry, the photo or the run changed; the screen redraws.
    void changed();
    // A new photo: the editor is built again.
    void pictureChanged();
    // The turns changed: the canvas shows the preview turned anew.
    void rotationChanged();
    // The result was written or went away.
    void resultChanged();

private:
    void sizeTextEdited(bool widthField, const QString &text);
    void clearResult();
    // The guard against field handlers answering written fields ends once they have run.
    void finishGuardedUpdate();
    void finishRun(const QUuid &generation, const ProcessingOutcome<QString> &outcome);

    ProcessingHistoryStore &m_history;
    ExporterFactory m_exporter;
    ScratchSpace::LazyFolder m_temporary {QStringLiteral("image-resize-")};
    CropGeometry m_geometry;
    std::optional<QString> m_inputPath;
    std::optional<QSizeF> m_originalPixelSize;
    std::optional<QString> m_resultPath;
    QImage m_preview;
    QUuid m_generation;
    bool m_isProcessing = false;
    ErrorChannel m_errors {this};
};
