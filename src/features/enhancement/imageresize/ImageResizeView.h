#pragma once

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/enhancement/imageresize/CropGeometry.h"
#include "platform/files/ScratchSpace.h"
#include "shared/components/ToolScreenError.h"

class CropPresetsGuideSheet;
class ImageCropCanvas;
class ImageFullScreenCropView;
class ImageResizeRun;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ToolWaitHost;

// The crop and resize screen: one picked photo, turned, framed on the inline canvas, fitted
// to a preset and written as a JPEG of the typed size into the history.
class ImageResizeView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int previewLongestSide = 2048;
    static inline const QString toolID = QStringLiteral("image-resize");
    static inline const QString uiTestingArgument = QStringLiteral("-ui-testing-image-resize-ready");

    explicit ImageResizeView(ProcessingHistoryStore &history, QWidget *parent = nullptr);
    ~ImageResizeView() override;

    // Loads the picked file at `path`; a file that is no image keeps the current photo.
    void load(const QString &path);
    // Starts a run with the current box, turns and size fields (QWidget::resize keeps its name).
    void startResize();
    void prepareUITestingImage(const QStringList &arguments);
    void applySocialPreset(SocialCropPreset preset);
    void rotateClockwise();
    void resetRotation();
    void setSizeTexts(const QString &width, const QString &height);
    // Opens the full-screen editor over the window; its "完成" writes back into this screen.
    ImageFullScreenCropView *openFullScreenEditor();
    // Opens the presets guide; a card's "应用此比例" applies its preset here.
    CropPresetsGuideSheet *openGuideSheet();

    const CropGeometry &geometry() const { return m_geometry; }
    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const std::optional<QSizeF> &originalPixelSize() const { return m_originalPixelSize; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    bool isProcessing() const;
    QString runBlockReason() const;
    QString temporaryFolder() const;
    // The file's pixel size with orientations 5 to 8 swapping the sides.
    static std::optional<QSizeF> readOriginalPixelSize(const QString &path);

signals:
    void inputLoaded();
    void runFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choosePhoto();
    void buildEditor();
    void addQuickRatioBar(QVBoxLayout *column);
    void addZoomBar(QVBoxLayout *column);
    void geometryEdited(bool fieldsWritten);
    void refresh();
    void refreshFields();
    void clearResult();
    void showError(const ProcessingError &error);
    void fieldEdited(bool widthField);
    void finishGuardedUpdate();
    void fullScreenEditorCommitted(const ImageFullScreenCropView &editor);

    ProcessingHistoryStore &m_history;
    ScratchSpace::LazyFolder m_temporary {QStringLiteral("image-resize-")};
    std::unique_ptr<ImageResizeRun> m_run;
    CropGeometry m_geometry;
    quint64 m_loadGeneration = 0;
    std::optional<QString> m_inputPath;
    std::optional<QSizeF> m_originalPixelSize;
    std::optional<QString> m_resultPath;
    QImage m_preview;

    ToolWaitHost *m_waitHost = nullptr;
    QVBoxLayout *m_column = nullptr;
    QAbstractButton *m_picker = nullptr;
    QWidget *m_editor = nullptr;
    ImageCropCanvas *m_canvas = nullptr;
    QPushButton *m_resetRotation = nullptr;
    QList<QPair<SocialCropPreset, QPushButton *>> m_presetCards;
    struct Chip
    {
        QPushButton *button;
        std::function<bool()> isSelected;
    };
    QList<Chip> m_chips;
    QPushButton *m_zoomOut = nullptr;
    QPushButton *m_zoomIn = nullptr;
    QPushButton *m_zoomReset = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_footerTip = nullptr;
    QLabel *m_printCaption = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QCheckBox *m_lock = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_reason = nullptr;
    PrimaryToolActionButton *m_runButton = nullptr;
    QVBoxLayout *m_resultSlot = nullptr;
    ToolScreenError m_error {this, QStringLiteral("image-resize-error")};
};
