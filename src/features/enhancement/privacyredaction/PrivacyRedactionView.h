#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/privacyredaction/RedactionCandidate.h"
#include "features/enhancement/privacyredaction/RedactionKind.h"
#include "features/enhancement/privacyredaction/RedactionStyle.h"
#include "shared/components/ToolScreenError.h"

class PhotoPickerCard;
class PrimaryToolActionButton;
class ProcessingHistoryStore;
class ProcessingResultCard;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RedactionCanvas;
class ToolSurfaceCard;
class ToolWaitHost;

// The screenshot redaction screen. A screenshot picked from the photo library (copied into
// the screen's own private folder) or handed in by path is searched for faces, codes and
// text lines holding personal numbers; the user confirms, moves, resizes or adds boxes and
// picks a style while a reduced live preview follows, and the export writes a redacted JPEG
// recorded in the history. Detection and export run on pools; the state lives on the GUI thread.
class PrivacyRedactionView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString toolID = QStringLiteral("privacy-redaction");
    static constexpr int thumbnailSide = 2048;

    // `history` must outlive the screen. With `inputPath`, that image is read in place and
    // detected when the screen is first shown.
    explicit PrivacyRedactionView(ProcessingHistoryStore &history,
        const std::optional<QString> &inputPath = std::nullopt, QWidget *parent = nullptr);
    ~PrivacyRedactionView() override;

    const std::optional<QString> &inputPath() const { return m_inputPath; }
    const QImage &previewImage() const { return m_previewImage; }
    const std::vector<RedactionCandidate> &candidates() const { return m_candidates; }
    RedactionStyle style() const { return m_style; }
    const std::optional<QString> &resultPath() const { return m_resultPath; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    bool isDetecting() const { return m_isDetecting; }
    bool isExporting() const { return m_isExporting; }
    int pendingInputLoads() const { return m_pendingInputLoads; }
    bool isBusy() const;
    QString pickerTitle() const;
    // The private folder of picked copies; empty until the first pick.
    QString copiesFolder() const;

    RedactionCanvas *canvas() const { return m_canvas; }
    ToolSurfaceCard *controls() const { return m_styleCard; }

    // The picked photos (the first is used), read, copied and detected off the GUI thread.
    void openPhotoPicker();
    void loadPicked(const QStringList &paths);
    void detectPreloadedInputIfNeeded();
    void addManualArea();
    void selectAll(bool confirmed);
    void setConfirmed(const QUuid &id, bool confirmed);
    void setStyle(RedactionStyle style);
    void moveBox(const QUuid &id, QPointF pointer, QSizeF canvas);
    void resizeBox(const QUuid &id, QPointF pointer, QSizeF canvas);
    void exportImage();
    static QString title(RedactionKind kind);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void detect();
    void candidatesChanged();
    void renderPreview();
    void rebuildList();
    void refresh();
    void showError(const ProcessingError &error);
    void clearError();

    ProcessingHistoryStore &m_history;
    std::unique_ptr<QTemporaryDir> m_copies;

    int m_pendingInputLoads = 0;
    std::optional<QString> m_inputPath;
    QImage m_previewImage;
    QSize m_sourceSize;
    QImage m_canvasCopy;
    std::vector<RedactionCandidate> m_candidates;
    RedactionStyle m_style = RedactionStyle::mosaic;
    std::optional<QString> m_resultPath;
    ToolScreenError m_error {this, QStringLiteral("privacy-redaction-error")};
    bool m_isDetecting = false;
    bool m_isExporting = false;
    bool m_wasShown = false;
    // The input whose load counts; older loads end without effect.
    quint64 m_latestLoad = 0;

    QScrollArea *m_scroll = nullptr;
    PhotoPickerCard *m_pickerCard = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_canvasSection = nullptr;
    RedactionCanvas *m_canvas = nullptr;
    ToolSurfaceCard *m_styleCard = nullptr;
    QButtonGroup *m_styleGroup = nullptr;
    ToolSurfaceCard *m_detectingCard = nullptr;
    ToolSurfaceCard *m_listCard = nullptr;
    QLabel *m_listHeader = nullptr;
    QLabel *m_listCount = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<std::pair<QUuid, QCheckBox *>> m_rowBoxes;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    PrimaryToolActionButton *m_exportButton = nullptr;
    QLabel *m_exportHint = nullptr;
    ProcessingResultCard *m_resultCard = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
};
