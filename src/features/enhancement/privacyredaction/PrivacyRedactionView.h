#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <utility>

#include "core/services/processing/ProcessingError.h"
#include "features/enhancement/privacyredaction/RedactionKind.h"
#include "shared/components/ToolScreenError.h"

class PhotoPickerCard;
class PrimaryToolActionButton;
class PrivacyRedactionState;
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
// recorded in the history. What it shows and does is its state's.
class PrivacyRedactionView final : public QWidget
{
    Q_OBJECT

public:
    // `history` must outlive the screen. With `inputPath`, that image is read in place and
    // detected when the screen is first shown.
    explicit PrivacyRedactionView(ProcessingHistoryStore &history,
        const std::optional<QString> &inputPath = std::nullopt, QWidget *parent = nullptr);
    ~PrivacyRedactionView() override;

    PrivacyRedactionState &state() const { return *m_state; }
    const std::optional<ProcessingError> &error() const { return m_error.error(); }
    QString pickerTitle() const;

    RedactionCanvas *canvas() const { return m_canvas; }
    ToolSurfaceCard *controls() const { return m_styleCard; }

    void openPhotoPicker();
    static QString title(RedactionKind kind);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showInput();
    void showPreview();
    void showResult();
    void renderPreview();
    void rebuildList();
    void refresh();

    PrivacyRedactionState *m_state;
    QImage m_canvasCopy;
    // After m_state, whose error it shows.
    ToolScreenError m_error;
    bool m_wasShown = false;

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
